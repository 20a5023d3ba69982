#pragma once

#include <lumora/foundation/core/MemoryClaim.h>
#include <lumora/render/sprites/RenderableNode.h>
#include <lumora/text/glyphs/GlyphLayout.h>
#include <lumora/text/layout/LayoutParameters.h>
#include <lumora/text/node/LayoutProperty.h>
#include <lumora/text/richtext/RichText.h>

namespace lumora::zandel {

class NinePatchSprite;
class Style;

/// The node that shows rich text.
///
///     Ref<Text> label = ClassFactory::Instance()->Create<Text>("Text"_id);
///     label->FontID = font->GetID();
///     label->String = u"Departures";
///
/// A change of `String`, `Color` or `Size` asks the TextLayoutWorker for a layout; the other properties take effect
/// with the next one. The glyphs arrive later, when the host calls the worker's `Process_RenderThread`. The origin lies
/// on the first baseline when the text is aligned to the top. A back-end draws the glyph batches, the shadow and the
/// background. The node belongs to the render thread, except where a function says otherwise.
class ZANDEL_API Text : public RenderableNode {
    ZANDEL_REFLECT_WITHOUT_CLONE(Text, RenderableNode)

public:
    /// The `ShadowOpacity` of a shadow that is fully opaque where it is densest.
    static constexpr float FullShadowOpacity = 255.0f;

    Text();
    /// Only half of a copy, with updates suspended: `CompleteClone` adds the content.
    Text(const Text& other);
    ~Text() override;

    Ref<Node> Clone() const override;
    using RenderableNode::Update;
    void Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous) override;
    void Render(GraphicsDevice& device) override;
    /// Also applies the style of `StyleID`, when styles are switched on.
    bool Load(Deserializer& reader) override;
    void Emit(MemoryTracer* tracer) override;
    Vector3 GetLayoutSize() const override;
    void SetLayoutSizeOffsetOverride(const Vector3& offset) override;
    bool HasColorAttribute() const override { return true; }
    DrawPass::Enum GetDrawPasses() const override { return DrawPass::Transparent; }
    AABounds GetAABounds(const Matrix4& transform) const override;

    // Content

    /// What lies inside the node's own font and colour; empty at first.
    const IRichTextNode::NodeRef& GetContent() const { return m_content->GetChild(); }
    void SetContent(const IRichTextNode::NodeRef& content);
    bool IsContentEqual(const IRichTextNode::NodeRef& content) const;
    RealFloat GetBaseFontSize() const { return m_content->GetAttributes().height; }

    /// All changes between the two lead to one layout.
    void SuspendStringUpdate() { m_suspended = true; }
    void ResumeStringUpdate();
    /// Each asks for a layout, which reads the properties themselves. The properties call these.
    void OnStringChanged(const lumora::String&) { RequestLayout(); }
    void OnColorChanged(const lumora::Color&) { RequestLayout(); }
    void OnSizeChanged(const lumora::Size&) { RequestLayout(); }

    /// Binds the built-in materials "Text", "TextImage" and "TextUnderline".
    bool InitializeMaterials();

    // Layout

    /// Asks the worker to lay out the content as the properties stand now. Layout thread.
    void LayoutString();
    /// Any thread.
    bool IsOneWordOnly() const;
    /// The box that lines are fitted into. `Scale` has no part in it.
    Vector3 GetICULayoutSize() const;
    /// Takes over a finished layout, with its soft shadow's coverage and place.
    void SetLayout(const Ref<const ListGlyphLayout>& layout, const Binary& shadow, const Rectangle& shadowRectangle);

    // The last layout, in the node's space

    const List<GlyphInstance>& GetGlyphInstances() const { return m_glyphInstances; }
    const List<GlyphBatch>& GetGlyphBatches() const { return m_glyphBatches; }
    /// Which of the three materials the layout needs.
    void GetGlyphTypes(bool& text, bool& image, bool& decoration) const;
    /// Around all glyphs, underlines and the shadow. An empty layout leaves it as it was.
    const Rectangle& GetRenderRect() const { return m_renderRect; }
    /// The width of the widest line and the height of all.
    const lumora::Size& GetLayoutExtents() const { return m_layoutSize; }
    /// The larger of that and the node's effective layout size.
    lumora::Size GetBounds() const;
    /// The soft shadow's coverage, and where it lies before it is moved by `GetShadowOffset`.
    const Ref<Texture>& GetShadowTexture() const { return m_shadowTexture; }
    const Rectangle& GetShadowRectangle() const { return m_shadowRectangle; }
    /// From the glyphs to their shadow.
    Vector2 GetShadowOffset() const { return -(ShadowDirection.GetValue() * ShadowDistance.GetValue()); }
    /// The underline of a glyph that has a font.
    static Rectangle GetUnderlineBox(const GlyphInstance& instance);
    /// Not a child: it has the node's transform as its own, and is updated with the node.
    NinePatchSprite* GetBackgroundSprite() const { return m_background.Get(); }
    /// Takes effect with the next layout. Set `EnableBackGround` too, for it to be cloned and loaded.
    void SetBackgroundSprite(const Ref<NinePatchSprite>& sprite);
    /// The shadow, inline image or glyph atlas whose `AddressKey` is `id`.
    Ref<Texture> FindTargetTexture(unsigned int id);

    /// For the back-end, which decides by it when a text gets a vertex buffer; -1 at first.
    static int GetVBufferThreshold() { return s_vbufferThreshold; }
    static void SetVBufferThreshold(int threshold);

protected:
    /// Gives a node that was copied from this one its colour, font and content, and resumes its updates.
    Ref<Node> CompleteClone(const Ref<Text>& copy) const;

    void RegisterProperties() override;
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;
    void InternalRender(GraphicsDevice&) override {}
    void InternalSelect(GraphicsDevice& device) override;
    bool InternalSave(Serializer& writer) override;
    bool InternalLoad(Deserializer& reader) override;
    void InternalDrawSetup(GraphicsDevice& device, DrawParams& params) override;

    /// Called by `SetLayout`, before `LayoutSizeChanged`.
    virtual void OnLayoutApplied() {}

private:
    friend class TextLayoutWorker;
    class RichTextStringPropertyBacking;
    class RichTextColorPropertyBacking;
    class RichTextFontFacePropertyBacking;

    /// What the layout thread reads of the animated properties.
    struct LayoutInput {
        Ref<const RichTextSpan> content;
        lumora::String fontId;
        Vector3 box;
        RealFloat shadowOpacity;
    };

    /// The end of both constructors.
    void Construct();
    void RegisterTextProperties();
    void ReplaceContent(const RichTextVisualAttributes& attributes, const IRichTextNode::NodeRef& child);

    void RequestLayout();
    void PublishLayoutInput();
    LayoutInput GetLayoutInput() const;

    static bool SaveMissingBackground(Serializer& writer);

    void ApplyStyle(const Style& style);
    void ApplyShadowStyle(const Style& style);
    void ApplyFontStyle(const Style& style);

    RealFloat GetFirstLineVerticalAdjustment() const;
    Vector2 GetPositionAdjustment() const;
    void CalcTextRenderRect();
    void SetShadow(const Binary& coverage, const Rectangle& rectangle);
    void LayoutBackgroundSprite();

    static int s_vbufferThreshold;

    Ref<const RichTextSpan> m_content = new RichTextSpan({}, nullptr);
    /// The runs of `m_content`, if `FindTargetTexture` has needed them since the last change or layout.
    Ref<RichTextLayoutRuns> m_runs;
    Ref<RichTextStringPropertyBacking> m_stringBacking;

public:
    /// The content's plain text. Assigning it replaces all spans and images.
    StringAnimatedProperty String;
    /// Carried for the host.
    ExtendedProperty<int> StringID;
    BaseAnimatedProperty<lumora::Color> Color;
    /// The box, before `Scale`.
    SizeTAnimatedProperty<RealFloat> Size{lumora::Size(200.0f, 200.0f)};
    /// The ID of a font of the library, which gives the content its face, height and style.
    StringAnimatedProperty FontID;
    LayoutProperty<int> HorzAlignment{TextHorizontalAlignment::Left};
    LayoutProperty<int> VertAlignment{TextVerticalAlignment::Top};
    /// In pixels or as a factor, by `LineHeightMode`.
    LayoutProperty<RealFloat> LineHeight;
    LayoutProperty<int> Ellipsis{TextTruncation::Cut};
    LayoutProperty<int> FadingDirection{TextFading::None};
    LayoutProperty<RealFloat> FadingEdgeStrength{1.0f};
    LayoutProperty<bool> Multiline;
    PrimitiveProperty<bool> Shadow;
    /// The shadow falls against this direction.
    BaseAnimatedProperty<Vector2> ShadowDirection;
    RealAnimatedProperty ShadowDistance;
    BaseAnimatedProperty<lumora::Color> ShadowColor{lumora::Color::None};
    /// Of the soft shadow, from 0 to `FullShadowOpacity`.
    RealAnimatedProperty ShadowOpacity;
    PrimitiveProperty<bool> EnableBackGround;
    ExtendedProperty<int> StyleID;
    LayoutProperty<int> LabelHeightMode{LineLimitMode::BoxHeight};
    LayoutProperty<int> MaxLineCount;
    LayoutProperty<int> LineHeightMode{zandel::LineHeightMode::Fixed};
    /// The blur's radius in pixels; 0 for a hard shadow. It takes the place of RenderableNode's.
    LayoutProperty<RealFloat> ShadowSoftness;
    /// A text of one word fades out instead of wrapping.
    LayoutProperty<bool> SingleWordFadeOut;
    /// `String`, `Color` and `FontID` live in the content, which `Clone` copies.
    using Properties = PropertyTable<
        PropertyRow<"String"_id, &Text::String, PropertyRowKind::OwnCopy>, PropertyRow<"StringID"_id, &Text::StringID>,
        PropertyRow<"Color"_id, &Text::Color, PropertyRowKind::OwnCopy>, PropertyRow<"Size"_id, &Text::Size>,
        PropertyRow<"HorzAlignment"_id, &Text::HorzAlignment>, PropertyRow<"VertAlignment"_id, &Text::VertAlignment>,
        PropertyRow<"FontID"_id, &Text::FontID, PropertyRowKind::OwnCopy>,
        PropertyRow<"LineHeight"_id, &Text::LineHeight>, PropertyRow<"Ellipsis"_id, &Text::Ellipsis>,
        PropertyRow<"FadingDirection"_id, &Text::FadingDirection>,
        PropertyRow<"FadingEdgeStrength"_id, &Text::FadingEdgeStrength>, PropertyRow<"Multiline"_id, &Text::Multiline>,
        PropertyRow<"Shadow"_id, &Text::Shadow>, PropertyRow<"ShadowDirection"_id, &Text::ShadowDirection>,
        PropertyRow<"ShadowDistance"_id, &Text::ShadowDistance>, PropertyRow<"ShadowColor"_id, &Text::ShadowColor>,
        PropertyRow<"ShadowOpacity"_id, &Text::ShadowOpacity>, PropertyRow<"StyleID"_id, &Text::StyleID>,
        PropertyRow<"LabelHeightMode"_id, &Text::LabelHeightMode>, PropertyRow<"MaxLineCount"_id, &Text::MaxLineCount>,
        PropertyRow<"LineHeightMode"_id, &Text::LineHeightMode>,
        PropertyRow<"ShadowSoftness"_id, &Text::ShadowSoftness>,
        PropertyRow<"EnableBackGround"_id, &Text::EnableBackGround>,
        PropertyRow<"SingleWordFadeOut"_id, &Text::SingleWordFadeOut>>;

    /// For inline images, and for underlines and strikeouts. `MaterialInstance` draws the glyphs.
    MaterialProperty ImageMaterialInstance;
    MaterialProperty DecorationMaterialInstance;

    /// Raised with the extents of each layout that arrives.
    event<void(const lumora::Size&)> LayoutSizeChanged;

private:
    List<GlyphInstance> m_glyphInstances;
    List<GlyphBatch> m_glyphBatches;
    Ref<NinePatchSprite> m_background;
    Ref<Texture> m_shadowTexture;
    MemoryClaim m_shadowClaim;
    Rectangle m_shadowRectangle;
    bool m_suspended = false;
    bool m_updating = false;
    bool m_pending = false;
    Rectangle m_renderRect;
    /// Two opposite corners of that, as the device's culling wants them.
    List<Vector3> m_renderCorners = {{}, {}};
    lumora::Size m_layoutSize;
    Ref<Style> m_style;

    mutable Mutex m_layoutInputLock;
    LayoutInput m_layoutInput;
    /// The worker counts up what it queues for this node, and drops all but the latest.
    std::atomic<uint32_t> m_latestRequest = 0;
    std::atomic<uint32_t> m_latestResult = 0;
};

} // namespace lumora::zandel
