#pragma once

#include <lumora/foundation/core/Map.h>
#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/text/richtext/RichTextVisualAttributes.h>

namespace lumora::zandel {

class FontFallbackChain;
class RichTextLayoutRuns;
class Texture;

struct RichTextNodeType {
    enum Enum { String = 1, Image = 2, Sequence = 3, Span = 4, Tags = 5 };
};

struct RichTextImageVerticalAlignment {
    /// Any value but Bottom stands the image on the baseline.
    enum Enum : int { Baseline = 0, Bottom = 1 };
};

/// A node of rich text, the content of a Text node. Nodes never change, so trees and threads may share them.
///
///     const RichTextVisualAttributes bold({}, 0.0f, Color::None, true);
///     text->SetContent(new RichTextSequence({new RichTextString(u"Gate "),
///                                            new RichTextSpan(bold, new RichTextString(u"B12"))}));
class ZANDEL_API IRichTextNode : public Referenced {
public:
    using NodeRef = Ref<const IRichTextNode>;

    virtual RichTextNodeType::Enum GetType() const = 0;
    /// Appends the nodes of one type, each before those inside it.
    virtual void GetItemsInternal(List<NodeRef>& items, RichTextNodeType::Enum type) const;
    virtual String GetPlainText() const = 0;
    /// For reading by people: nothing is escaped.
    virtual String ToXML() const = 0;
    /// A span or tags without a child equals nothing, not even itself.
    virtual bool IsEqual(const IRichTextNode* other) const = 0;
    /// The smallest tree that looks the same inside `outer`; empty when nothing shows. May answer this very node.
    virtual NodeRef NormalizeInner(const RichTextVisualAttributes& outer) const = 0;
    virtual void GetLayoutRunsInternal(Ref<RichTextLayoutRuns>& runs, const RichTextVisualAttributes& attributes,
                                       const Ref<FontFallbackChain>& chain) const = 0;

    /// Chooses a font for every character, and so may open fonts.
    Ref<RichTextLayoutRuns> GetLayoutRuns() const;
};

// The operations that every kind of node overrides.
#define ZANDEL_RICH_TEXT_NODE(Kind)                                                                                    \
public:                                                                                                                \
    static constexpr RichTextNodeType::Enum Type = RichTextNodeType::Kind;                                             \
    RichTextNodeType::Enum GetType() const override                                                                    \
    {                                                                                                                  \
        return Type;                                                                                                   \
    }                                                                                                                  \
    String GetPlainText() const override;                                                                              \
    String ToXML() const override;                                                                                     \
    bool IsEqual(const IRichTextNode* other) const override;                                                           \
    NodeRef NormalizeInner(const RichTextVisualAttributes& outer) const override;                                      \
    void GetLayoutRunsInternal(Ref<RichTextLayoutRuns>& runs, const RichTextVisualAttributes& attributes,              \
                               const Ref<FontFallbackChain>& chain) const override;

/// Plain text. A character that no font has shows as a white square.
class ZANDEL_API RichTextString : public IRichTextNode {
    ZANDEL_RICH_TEXT_NODE(String)

    explicit RichTextString(const String& text) : m_text(text) {}

private:
    String m_text;
};

/// An image in the line. Images are compared by a hash of their pixels, which the constructor has to read.
class ZANDEL_API RichTextImage : public IRichTextNode {
    ZANDEL_RICH_TEXT_NODE(Image)

    RichTextImage(const Ref<Texture>& image, RichTextImageVerticalAlignment::Enum alignment);
    ~RichTextImage() override;

    const Ref<Texture>& GetImage() const { return m_image; }
    RichTextImageVerticalAlignment::Enum GetVerticalAlignment() const { return m_alignment; }

private:
    static constexpr uint32_t NoPixelsHash = 0x7FFFFFFF;

    void SetupHashCode();

    Ref<Texture> m_image;
    RichTextImageVerticalAlignment::Enum m_alignment;
    uint32_t m_hashCode = NoPixelsHash;
};

/// Nodes one after another. Empty references among them are dropped.
class ZANDEL_API RichTextSequence : public IRichTextNode {
    ZANDEL_RICH_TEXT_NODE(Sequence)

    explicit RichTextSequence(const List<NodeRef>& children);

    void GetItemsInternal(List<NodeRef>& items, RichTextNodeType::Enum type) const override;
    const List<NodeRef>& GetChildren() const { return m_children; }

private:
    List<NodeRef> m_children;
};

/// Gives its child a look.
class ZANDEL_API RichTextSpan : public IRichTextNode, public ITraceable {
    ZANDEL_RICH_TEXT_NODE(Span)

    RichTextSpan(const RichTextVisualAttributes& attributes, const NodeRef& child)
        : m_attributes(attributes), m_child(child)
    {
    }

    /// What lies outside the outermost span: black, and no font.
    static const RichTextVisualAttributes& GetDefaultLayoutAttributes();

    void GetItemsInternal(List<NodeRef>& items, RichTextNodeType::Enum type) const override;
    void Emit(MemoryTracer* tracer) override;

    bool Combinable(const Ref<const RichTextSpan>& other) const { return other && other->m_attributes == m_attributes; }
    const RichTextVisualAttributes& GetAttributes() const { return m_attributes; }
    const NodeRef& GetChild() const { return m_child; }

private:
    RichTextVisualAttributes m_attributes;
    NodeRef m_child;
};

/// Attaches keys and values to its child, for the host to find. They do not show.
class ZANDEL_API RichTextTags : public IRichTextNode {
    ZANDEL_RICH_TEXT_NODE(Tags)

    /// The key of a link's target.
    static const String UrlTagName;

    RichTextTags(const Map<String, String>& tags, const NodeRef& child) : m_tags(tags), m_child(child) {}

    void GetItemsInternal(List<NodeRef>& items, RichTextNodeType::Enum type) const override;
    const Map<String, String>& GetTags() const { return m_tags; }
    const NodeRef& GetChild() const { return m_child; }

private:
    Map<String, String> m_tags;
    NodeRef m_child;
};

#undef ZANDEL_RICH_TEXT_NODE

} // namespace lumora::zandel
