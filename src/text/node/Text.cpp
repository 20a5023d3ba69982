/*
 * Keeps the node's text, color and font attributes in one span, `m_content`. `String`, `Color` and
 * `FontID` work through property backings that have the span replaced instead of editing it.
 * `PublishLayoutInput` copies the span reference, the font's id, the box and the shadow's opacity
 * into `m_layoutInput` under a lock, which is where the layout thread reads them. `RequestLayout`
 * publishes and then queues the node with the worker, or records in `m_pending` that a request is
 * still owed.
 */
#include <lumora/text/node/Text.h>

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/node/TextLayoutWorker.h>
#include <lumora/text/richtext/RichTextLayoutRuns.h>
#include <lumora/text/styles/Style.h>

// The node's content, the properties that stand for it, and what a change sets off.

namespace lumora::zandel {

// Stores no value of its own on a set: the string goes through `SetContent`, which calls back
// `OnContentReplaced`. Rich content that is set directly is therefore reported as a change of
// `String` too.
class Text::RichTextStringPropertyBacking : public ITempReferencedPropertyBacking<lumora::String>, public ITraceable {
public:
    explicit RichTextStringPropertyBacking(Text& text) : m_text(text) {}

    // The caller gets a reference, so the text gathered from the span has to live in a member. The
    // next call overwrites it.
    const lumora::String& Get() override { return m_plainText = m_text.m_content->GetPlainText(); }

    void Set(const lumora::String& value) override
    {
        // Being built, the property sets its default; that must leave the content without a child.
        if (m_isAttached)
            m_text.SetContent(new RichTextString(value));
    }

    // Called by `Construct` when the properties exist. A set before that has no effect.
    void Attach() { m_isAttached = true; }
    void OnContentReplaced() { FireChanged(Get()); }

    void Emit(MemoryTracer* tracer) override
    {
        tracer->EmitAllocation(sizeof *this + m_plainText.GetLength() * sizeof(char16_t), MemoryType::Node);
        tracer->EmitObject(const_cast<RichTextSpan*>(m_text.m_content.Get()));
    }

private:
    Text& m_text;
    lumora::String m_plainText;
    bool m_isAttached = false;
};

class Text::RichTextColorPropertyBacking : public ITempReferencedPropertyBacking<lumora::Color> {
public:
    explicit RichTextColorPropertyBacking(Text& text) : m_text(text) {}

    const lumora::Color& Get() override { return m_color; }

    void Set(const lumora::Color& value) override
    {
        // Starts from the present attributes, so the font's part carries over into the new span
        // and only the color differs.
        RichTextVisualAttributes attributes = m_text.m_content->GetAttributes();
        attributes.color = m_color = value;
        m_text.ReplaceContent(attributes, m_text.GetContent());
        FireChanged(m_color);
    }

private:
    Text& m_text;
    /// The content's, but a reference to this one outlasts the next change.
    lumora::Color m_color;
};

class Text::RichTextFontFacePropertyBacking : public ITempReferencedPropertyBacking<lumora::String> {
public:
    explicit RichTextFontFacePropertyBacking(Text& text) : m_text(text) {}

    const lumora::String& Get() override { return m_id; }

    void Set(const lumora::String& id) override
    {
        // With a null id, or one that finds no font, the content gets default font attributes, but
        // the id is still kept and reported.
        m_font = id.IsNull() ? nullptr : LibraryManager::Instance()->GetCurrentFontLibrary()->Find(id);
        m_id = id;

        RichTextVisualAttributes attributes = m_text.m_content->GetAttributes();
        // Assigns just the `FontIdAttributes` base; what `RichTextVisualAttributes` adds to it
        // stays as it was.
        static_cast<FontIdAttributes&>(attributes) = m_font ? m_font->GetAttributes() : FontIdAttributes();
        m_text.ReplaceContent(attributes, m_text.GetContent());
        // Comes last because the handler is `PublishLayoutInput`, which must pick up the new id
        // together with the new span.
        FireChanged(m_id);
    }

private:
    Text& m_text;
    /// Keeps the font from garbage collection.
    Ref<Font> m_font;
    lumora::String m_id;
};

int Text::s_vbufferThreshold = -1;

// The backings receive `*this` while members are still being built, and the defaults that `Color`
// and `FontID` set are written into `m_content`. The span must therefore exist before these
// properties.
Text::Text()
    : m_stringBacking(new RichTextStringPropertyBacking(*this)), String(lumora::String(), m_stringBacking),
      Color(lumora::Color::White, new RichTextColorPropertyBacking(*this)),
      FontID(lumora::String(), new RichTextFontFacePropertyBacking(*this))
{
    Construct();
}

// Each backing refers to its own node, so the copy needs new ones. `m_suspended` starts out true:
// changes made while the copy is being filled only mark a layout as pending, until `CompleteClone`
// resumes it.
Text::Text(const Text& other)
    : RenderableNode(other), m_stringBacking(new RichTextStringPropertyBacking(*this)),
      String(lumora::String(), m_stringBacking), Color(lumora::Color::White, new RichTextColorPropertyBacking(*this)),
      FontID(lumora::String(), new RichTextFontFacePropertyBacking(*this)), m_suspended(true)
{
    Properties::Copy(*this, other);
    Construct();
    // Cloned and not shared, because `LayoutBackgroundSprite` writes the scale, pivot and position
    // of one particular node into the sprite.
    if (other.EnableBackGround && other.m_background)
        m_background = zandel_cast<NinePatchSprite>(other.m_background->CloneTree());
    InitializeMaterials();
}

void Text::Construct()
{
    m_stringBacking->Attach();
    RegisterTextProperties();
    // Gives `m_layoutInput` a content from the start; `IsOneWordOnly` dereferences it without a
    // check.
    PublishLayoutInput();
    TextLayoutWorker::Instance().IncreaseTextNode();
}

Text::~Text()
{
    // The glyphs go before the node is counted out: when the count reaches zero the worker queues
    // the clearing of the atlases, and these glyphs should no longer be in use by then.
    m_glyphInstances.Clear();
    TextLayoutWorker::Instance().DecreaseTextNode();
}

Ref<Node> Text::Clone() const
{
    return CompleteClone(new Text(*this));
}

// Finishes a copy through the same setters as any other change, so the copy builds a span of its
// own. Resuming comes last, so that the three changes lead to one layout request at most; `copy`
// holds a reference by then, without which `RequestLayout` would put the request off again.
Ref<Node> Text::CompleteClone(const Ref<Text>& copy) const
{
    copy->Color = Color.GetValue();
    copy->FontID = FontID.GetValue();
    copy->SetContent(GetContent());
    copy->ResumeStringUpdate();
    return copy;
}

void Text::RegisterProperties()
{
    RenderableNode::RegisterProperties();
    RegisterTextProperties();
}

void Text::RegisterTextProperties()
{
    Properties::Register(*this, m_propertyList);

    String.SetChangeHandler<&Text::OnStringChanged>(this);
    Color.SetChangeHandler<&Text::OnColorChanged>(this);
    Size.SetChangeHandler<&Text::OnSizeChanged>(this);
    // For these two the handler only publishes the new value; it does not queue a layout.
    FontID.SetChangeHandler<&Text::PublishLayoutInput>(this);
    ShadowOpacity.SetChangeHandler<&Text::PublishLayoutInput>(this);

    if (NeedsRenderObject())
        SetRenderObject(ClassFactory::Instance()->Create<TextRenderObject>(TextRenderObject::s_ClassNameHash),
                        ShaderPolicyType::Text);
}

// Stops at the first material that cannot be set, leaving the ones after it untouched.
bool Text::InitializeMaterials()
{
    return MaterialInstance.SetMaterial(BuiltInMaterial::Text) &&
           ImageMaterialInstance.SetMaterial(BuiltInMaterial::TextImage) &&
           DecorationMaterialInstance.SetMaterial(BuiltInMaterial::TextUnderline);
}

// Makes a new span because a published input or a queued request may still hold the old one on the
// layout thread. The cached runs came from the old span, so they are dropped and gathered again
// when `FindTargetTexture` needs them.
void Text::ReplaceContent(const RichTextVisualAttributes& attributes, const IRichTextNode::NodeRef& child)
{
    m_content = new RichTextSpan(attributes, child);
    m_runs.Reset();
}

// A node without a child equals nothing, not even null, so `SetContent` goes ahead in that case.
bool Text::IsContentEqual(const IRichTextNode::NodeRef& content) const
{
    return GetContent() && GetContent()->IsEqual(content.Get());
}

void Text::SetContent(const IRichTextNode::NodeRef& content)
{
    if (IsContentEqual(content))
        return;

    // Must precede the notification, which reads the plain text back from `m_content`.
    ReplaceContent(m_content->GetAttributes(), content);
    m_stringBacking->OnContentReplaced();
}

void Text::SetBackgroundSprite(const Ref<NinePatchSprite>& sprite)
{
    m_background = sprite;
}

void Text::SetLayoutSizeOffsetOverride(const Vector3& offset)
{
    TransformNode::SetLayoutSizeOffsetOverride(offset);
    // The offset is part of the layout's box although `Size` itself has not changed, so the
    // handler is called by hand.
    OnSizeChanged(Size);
}

// `m_suspended` is a flag and not a count: one call ends the suspension, and however many changes
// came in meanwhile, they yield a single request.
void Text::ResumeStringUpdate()
{
    m_suspended = false;
    if (m_pending)
        RequestLayout();
}

void Text::RequestLayout()
{
    // Published even when the request is put off, and before the node is queued, so that the
    // layout thread finds the newest input.
    PublishLayoutInput();
    // The worker's reference to a node that nobody holds yet would be the last one too, so `Update` asks again.
    m_pending = m_suspended || m_updating || GetReferenceCount() == 0;
    if (!m_pending)
        TextLayoutWorker::Instance().EnqueueLayout(this);
}

void Text::PublishLayoutInput()
{
    LayoutInput input = {m_content, FontID, GetICULayoutSize(), ShadowOpacity.GetValue()};
    const ScopedLock lock(m_layoutInputLock);
    // The swap leaves the previous input in `input`. As the lock was declared later it is released
    // first, so the old content is let go outside the lock.
    std::swap(m_layoutInput, input);
}

Text::LayoutInput Text::GetLayoutInput() const
{
    const ScopedLock lock(m_layoutInputLock);
    return m_layoutInput;
}

void Text::SetVBufferThreshold(int threshold)
{
    s_vbufferThreshold = threshold;
    DebugTrace(TraceLevel::Debug, "Text VBuffer Threshold Set to %d\n", threshold);
}

void Text::Emit(MemoryTracer* tracer)
{
    const_cast<RichTextSpan&>(*m_content).Emit(tracer);
    m_stringBacking->Emit(tracer);
    tracer->EmitAllocation(m_glyphInstances.GetCount() * sizeof(GlyphInstance), MemoryType::Node);
    tracer->EmitAllocation(m_glyphBatches.GetCount() * sizeof(GlyphBatch), MemoryType::Node);
    if (m_shadowTexture) {
        m_shadowTexture->AssetName = u"Text Soft Shadow";
        tracer->EmitObject(m_shadowTexture.Get());
    }
    RenderableNode::Emit(tracer);
    tracer->EmitTag(u"Text", TagType::ClassName);
}

} // namespace lumora::zandel
