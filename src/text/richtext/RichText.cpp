/*
 * Implements the nodes of a rich text tree: strings, images, sequences, and the spans and tags
 * that wrap one child. Each kind answers the same questions by recursion: its plain text, its XML,
 * whether it equals another node, and which nodes of a given type it holds. NormalizeInner builds
 * a smaller tree without empty parts or repeated styling, and null stands for nothing left. It
 * carries the attributes already in force downwards, while sequences merge neighbours through
 * AppendNormalized and Join. Existing nodes are not altered by this, so an unchanged node can be
 * shared by the old tree and the new one.
 */
#include <lumora/text/richtext/RichText.h>

#include <lumora/render/textures/Texture.h>

#include <algorithm>

namespace lumora::zandel {
namespace {

using NodeRef = IRichTextNode::NodeRef;

template <class T>
const T* As(const IRichTextNode* node)
{
    // The cast relies on GetType alone, so a node class must report the Type constant of its own
    // class. Null goes in and comes out as null, which lets callers test the result only.
    return node && node->GetType() == T::Type ? static_cast<const T*>(node) : nullptr;
}

/// Ends an element whose name and attributes are in `opening`.
String CloseElement(const String& opening, const NodeRef& child, const String& endTag)
{
    // An element without a child closes itself, as in <span/>, and endTag goes unused.
    return child ? opening + u">" + child->ToXML() + endTag : opening + u"/>";
}

/// One node for two neighbours, when both are strings or both are spans that look alike.
NodeRef Join(const NodeRef& left, const NodeRef& right, const RichTextVisualAttributes& outer)
{
    if (As<RichTextString>(left.Get()) && As<RichTextString>(right.Get()))
        return new RichTextString(left->GetPlainText() + right->GetPlainText());

    const RichTextSpan* leftSpan = As<RichTextSpan>(left.Get());
    const RichTextSpan* rightSpan = As<RichTextSpan>(right.Get());
    if (!leftSpan || !leftSpan->Combinable(rightSpan))
        return {};

    // Bringing the two children together makes new neighbours, so they are normalized once more:
    // spans over "ab" and "cd" become one span over the single string "abcd".
    const NodeRef children = new RichTextSequence({leftSpan->GetChild(), rightSpan->GetChild()});
    return new RichTextSpan(leftSpan->GetAttributes(), children->NormalizeInner(outer));
}

// Normalizes one child and adds it to the output, keeping two rules: no sequence stands directly
// inside the output, and no two neighbours are left that Join could merge.
void AppendNormalized(List<NodeRef>& output, const NodeRef& node, const RichTextVisualAttributes& outer)
{
    const NodeRef normal = node->NormalizeInner(outer);
    if (!normal)
        return;

    if (const auto* sequence = As<RichTextSequence>(normal.Get())) {
        // The children of a nested sequence go in one at a time, so that its first child can still
        // merge with what already ends the output.
        for (const NodeRef& child : sequence->GetChildren())
            AppendNormalized(output, child, outer);
    } else if (const NodeRef joined = output.IsEmpty() ? nullptr : Join(output.GetLast(), normal, outer)) {
        // The joined node takes the place of the left one, so the next child is compared with the
        // merged result. Strings "a", "b", "c" become "ab" and then "abc".
        output.GetLast() = joined;
    } else {
        output.Add(normal);
    }
}

} // namespace

void IRichTextNode::GetItemsInternal(List<NodeRef>& items, RichTextNodeType::Enum type) const
{
    // The overrides for sequences, spans and tags call this before they visit their children, so
    // items come out in document order with a parent ahead of its descendants. A match does not
    // end the search below it.
    if (GetType() == type)
        items.Add(this);
}

// RichTextString

String RichTextString::GetPlainText() const
{
    return m_text;
}

String RichTextString::ToXML() const
{
    return m_text;
}

bool RichTextString::IsEqual(const IRichTextNode* other) const
{
    const auto* string = As<RichTextString>(other);
    return string && string->m_text == m_text;
}

NodeRef RichTextString::NormalizeInner(const RichTextVisualAttributes&) const
{
    // An empty string is dropped from the normalized tree.
    return m_text.IsEmpty() ? nullptr : this;
}

// RichTextImage

RichTextImage::RichTextImage(const Ref<Texture>& image, RichTextImageVerticalAlignment::Enum alignment)
    : m_image(image), m_alignment(alignment)
{
    SetupHashCode();
}

RichTextImage::~RichTextImage() = default;

void RichTextImage::SetupHashCode()
{
    // Without pixels there is nothing to hash, and m_hashCode stays as it was.
    if (!m_image || m_image->Pixels.GetValue().IsEmpty())
        return;

    NameHasher hasher;
    // The hash covers the pixel bytes in order, at a cost that grows with the image. IsEqual then
    // compares one number, but pixels changed after this call are not reflected in it.
    for (const unsigned char byte : m_image->Pixels.GetValue())
        hasher.Add(byte);
    m_hashCode = hasher.GetHash();
}

String RichTextImage::GetPlainText() const
{
    // An image adds nothing here, although it takes one character in the layout text. Positions in
    // the two texts therefore differ after an image: "a", image, "b" has plain length 2 and layout
    // length 3.
    return String::Empty();
}

String RichTextImage::ToXML() const
{
    return u"<image/>";
}

bool RichTextImage::IsEqual(const IRichTextNode* other) const
{
    const auto* image = As<RichTextImage>(other);
    return image && image->m_alignment == m_alignment && image->m_hashCode == m_hashCode;
}

NodeRef RichTextImage::NormalizeInner(const RichTextVisualAttributes&) const
{
    // An image node without a texture counts as empty and disappears.
    return m_image ? this : nullptr;
}

// RichTextSequence

RichTextSequence::RichTextSequence(const List<NodeRef>& children)
{
    for (const NodeRef& child : children) {
        // Null children are left out here, so the other methods can use each entry of m_children
        // without a check.
        if (child)
            m_children.Add(child);
    }
}

void RichTextSequence::GetItemsInternal(List<NodeRef>& items, RichTextNodeType::Enum type) const
{
    IRichTextNode::GetItemsInternal(items, type);
    for (const NodeRef& child : m_children)
        child->GetItemsInternal(items, type);
}

String RichTextSequence::GetPlainText() const
{
    String text = String::Empty();
    for (const NodeRef& child : m_children)
        text += child->GetPlainText();
    return text;
}

String RichTextSequence::ToXML() const
{
    String xml = String::Empty();
    for (const NodeRef& child : m_children)
        xml += child->ToXML();
    return xml;
}

bool RichTextSequence::IsEqual(const IRichTextNode* other) const
{
    const auto* sequence = As<RichTextSequence>(other);
    const auto areEqual = [](const NodeRef& a, const NodeRef& b) { return a->IsEqual(b.Get()); };
    // Children are compared in order and by content, not by address. The shape of the tree counts
    // too: a sequence of "a" and "b" differs from one that holds just "ab".
    return sequence && std::ranges::equal(m_children, sequence->m_children, areEqual);
}

NodeRef RichTextSequence::NormalizeInner(const RichTextVisualAttributes& outer) const
{
    List<NodeRef> output;
    for (const NodeRef& child : m_children)
        AppendNormalized(output, child, outer);

    // A sequence is kept only for two or more nodes. A single node stands for itself, and an empty
    // output becomes null.
    if (output.GetCount() > 1)
        return new RichTextSequence(output);
    return output.IsEmpty() ? nullptr : output[0];
}

// RichTextSpan

const RichTextVisualAttributes& RichTextSpan::GetDefaultLayoutAttributes()
{
    // Built on the first call and shared afterwards. GetLayoutRuns uses it as the style outside
    // the outermost span.
    static const RichTextVisualAttributes attributes({}, 0.0f, Color::Black);
    return attributes;
}

void RichTextSpan::GetItemsInternal(List<NodeRef>& items, RichTextNodeType::Enum type) const
{
    IRichTextNode::GetItemsInternal(items, type);
    if (m_child)
        m_child->GetItemsInternal(items, type);
}

String RichTextSpan::GetPlainText() const
{
    return m_child ? m_child->GetPlainText() : String::Empty();
}

String RichTextSpan::ToXML() const
{
    // An unset flag gives empty text, so the XML names only what the span sets.
    const auto flag = [](bool set, const char16_t* name) { return set ? String::Format(u" %s=\"true\"", name) : u""; };
    const Color& color = m_attributes.color;

    String opening = u"<span";
    if (!m_attributes.faceName.IsEmpty())
        opening += String::Format(u" font=\"%s\"", m_attributes.faceName);
    if (m_attributes.height != 0.0f)
        opening += String::Format(u" height=\"%f\"", m_attributes.height);
    if (color != Color::None)
        opening += String::Format(u" color=\"%f, %f, %f, %f\"", color.red, color.green, color.blue, color.alpha);
    opening += flag(m_attributes.style.bold, u"bold") + flag(m_attributes.style.italic, u"italic") +
               flag(m_attributes.decoration.underline, u"underline") +
               flag(m_attributes.decoration.strikeout, u"strikethrough");
    return CloseElement(opening, m_child, u"</span>");
}

bool RichTextSpan::IsEqual(const IRichTextNode* other) const
{
    const auto* span = As<RichTextSpan>(other);
    return span && span->m_attributes == m_attributes && m_child && m_child->IsEqual(span->m_child.Get());
}

NodeRef RichTextSpan::NormalizeInner(const RichTextVisualAttributes& outer) const
{
    // What this span adds to its surroundings: a flag that is already on outside is cleared. A
    // bold italic span inside bold text adds only italic.
    RichTextVisualAttributes added = m_attributes;
    added.style.bold &= !outer.style.bold;
    added.style.italic &= !outer.style.italic;
    added.decoration.underline &= !outer.decoration.underline;
    added.decoration.strikeout &= !outer.decoration.strikeout;

    const RichTextVisualAttributes plain;
    // The child has to see everything in force inside this span. Embed combines flags with "or",
    // so passing the reduced attributes loses none of the outer ones.
    const NodeRef child = m_child ? m_child->NormalizeInner(RichTextVisualAttributes::Embed(outer, added)) : nullptr;
    // A span around nothing disappears, and a span that adds nothing gives way to its child.
    if (!child || added == plain)
        return child;

    if (const auto* inner = As<RichTextSpan>(child.Get())) {
        // Two spans directly inside each other become one, with the inner one laid over the outer.
        // Height 12 around height 20 gives a single span of height 20.
        const RichTextVisualAttributes merged = RichTextVisualAttributes::Embed(added, inner->m_attributes);
        return merged == plain ? child : NodeRef(new RichTextSpan(merged, inner->m_child));
    }
    // Returning this node when neither child nor attributes changed avoids a copy. The child is
    // compared by reference, which works because unchanged nodes return themselves.
    return child == m_child && added == m_attributes ? this : new RichTextSpan(added, child);
}

// RichTextTags

constinit const String RichTextTags::UrlTagName = u"URL";

void RichTextTags::GetItemsInternal(List<NodeRef>& items, RichTextNodeType::Enum type) const
{
    IRichTextNode::GetItemsInternal(items, type);
    if (m_child)
        m_child->GetItemsInternal(items, type);
}

String RichTextTags::GetPlainText() const
{
    return m_child ? m_child->GetPlainText() : String::Empty();
}

String RichTextTags::ToXML() const
{
    String opening = u"<tags";
    for (const auto& [key, value] : m_tags)
        opening += String::Format(u" \"%s\"=\"%s\"", key, value);
    return CloseElement(opening, m_child, u"</tags>");
}

bool RichTextTags::IsEqual(const IRichTextNode* other) const
{
    const auto* tags = As<RichTextTags>(other);
    if (!tags || !m_child || m_tags.GetCount() != tags->m_tags.GetCount() || !m_child->IsEqual(tags->m_child.Get()))
        return false;

    // Tags may stand in a different order, so each is looked up by key. The count compared above
    // catches extra tags on the other side.
    return std::ranges::all_of(m_tags, [&theirs = tags->m_tags](const auto& tag) {
        const int index = theirs.Find(tag.key);
        return index >= 0 && theirs.GetValue(index) == tag.value;
    });
}

NodeRef RichTextTags::NormalizeInner(const RichTextVisualAttributes& outer) const
{
    // Tags do not change the look, so the outer attributes pass through as they are.
    const NodeRef child = m_child ? m_child->NormalizeInner(outer) : nullptr;
    // The node stays even if its child normalizes to nothing, so its tags are not lost. Join does
    // not merge tags nodes, so text inside one also stays apart from its neighbours.
    return child == m_child ? this : new RichTextTags(m_tags, child);
}

} // namespace lumora::zandel
