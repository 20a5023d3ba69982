/*
 * Carries a layout from the node to the worker and back. `LayoutString` runs on the layout thread,
 * combines the published input with the properties' shared values and passes them to the worker,
 * which queues the layout proper. `SetLayout` takes the result on the render thread, shifts the
 * glyphs for the vertical alignment and derives the batches, the render rectangle, the shadow's
 * texture and the background's placement from it. These steps build on each other, so their order
 * matters.
 */
#include <lumora/text/node/Text.h>

#include "text/layout/TextBoundaries.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/scene/content/Host.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/node/TextLayoutWorker.h>
#include <lumora/text/richtext/RichTextLayoutRuns.h>

#include <algorithm>
#include <cmath>

// Both ends of a layout's round trip: the request, and what the node makes of the result.

namespace lumora::zandel {
namespace {

// A font that is not found gives a warning and an empty name, and the layout goes on with that.
String FindMainFontFace(const String& fontId)
{
    const LockedFontLibrary fonts = LibraryManager::Instance()->GetCurrentFontLibrary();
    if (const Ref<Font> font = fonts->Find(fontId))
        return font->FaceName;

    DebugTrace(TraceLevel::Warning, "Could not find font %s to determine main font face\n", fontId);
    return {};
}

bool IsOneWord(const RichTextSpan& content)
{
    return TextBoundaries::IsOneWord(content.GetPlainText().GetView());
}

// The position is the glyph's top left corner, with y growing downwards: a glyph of 10 by 12 at
// (5, 20) gives left 5, top 20, right 15, bottom 32.
Rectangle GetBox(const GlyphInstance& instance)
{
    const Vector2 corner = instance.position;
    return {corner.x, corner.y, corner.x + instance.glyph->width, corner.y + instance.glyph->height};
}

Rectangle Moved(const Rectangle& box, const Vector2& by)
{
    return {box.left + by.x, box.top + by.y, box.right + by.x, box.bottom + by.y};
}

void Grow(Rectangle& box, const Rectangle& other)
{
    box = {std::min(box.left, other.left), std::min(box.top, other.top), std::max(box.right, other.right),
           std::max(box.bottom, other.bottom)};
}

// Keeps a texture without width or height, or a stretch of zero, from putting infinities into the
// sprite's transform.
float DivideOrZero(float dividend, float divisor)
{
    return divisor == 0 ? 0 : dividend / divisor;
}

} // namespace

Vector3 Text::GetLayoutSize() const
{
    return {Size.GetWidth() * Scale.GetValue().x, Size.GetHeight() * Scale.GetValue().y, 1.0f};
}

// The box that text is laid out in, which leaves `Scale` out: a width of 200 with an offset of 10
// is laid out at 210 whatever the scale.
Vector3 Text::GetICULayoutSize() const
{
    return Vector3(Size.GetWidth(), Size.GetHeight(), 1.0f) + GetLayoutSizeOffset();
}

// Asks the published input and not `m_content`, which may be replaced while another thread is
// reading.
bool Text::IsOneWordOnly() const
{
    return IsOneWord(*GetLayoutInput().content);
}

void Text::LayoutString()
{
    // One snapshot serves the whole call, so content, font id and box come from the same
    // publication. The `GetShared` values below are read one by one and are not part of it.
    const LayoutInput input = GetLayoutInput();
    LayoutParameters parameters = {
        .width = input.box.x,
        .height = input.box.y,
        .multiline = Multiline.GetShared(),
        .lineHeight = LineHeight.GetShared(),
        .horizontalAlignment = TextHorizontalAlignment::Enum(HorzAlignment.GetShared()),
        .verticalAlignment = TextVerticalAlignment::Enum(VertAlignment.GetShared()),
        .ellipsis = TextTruncation::Enum(Ellipsis.GetShared()),
        .fadingDirection = TextFading::Enum(FadingDirection.GetShared()),
        .fadingEdgeStrength = FadingEdgeStrength.GetShared(),
        .lineLimitMode = LineLimitMode::Enum(LabelHeightMode.GetShared()),
        .maxLineCount = MaxLineCount.GetShared(),
        .lineHeightMode = zandel::LineHeightMode::Enum(LineHeightMode.GetShared()),
        .lineHeightFactor = LineHeight.GetShared(),
        .mainFontFaceName = FindMainFontFace(input.fontId),
    };

    // A single word offers no place to wrap, so it is held to one line and fades out to the right,
    // whatever the node's own settings for lines and fading say.
    if (SingleWordFadeOut.GetShared() && IsOneWord(*input.content)) {
        parameters.multiline = false;
        parameters.maxLineCount = 1;
        parameters.fadingDirection = TextFading::Right;
        parameters.fadingEdgeStrength = 1.0f;
    }
    TextLayoutWorker::Instance().Layout(this, input.content, parameters);
}

// Reached through the worker's `Result::Apply`, which skips a result when a newer one exists for
// the node.
void Text::SetLayout(const Ref<const ListGlyphLayout>& layout, const Binary& shadow, const Rectangle& shadowRectangle)
{
    m_glyphInstances = layout->glyphs;
    m_layoutSize = layout->extents;
    // The same content may have found other fonts this time.
    m_runs.Reset();

    // Needs the new `m_layoutSize`. Glyphs and shadow both arrive in the layout's own coordinates,
    // so both are moved by the same amount or they would drift apart.
    const Vector2 adjustment = GetPositionAdjustment();
    for (GlyphInstance& instance : m_glyphInstances)
        instance.position += adjustment;
    // Fills the batches that `CalcTextRenderRect` checks next; the rectangle from there is in turn
    // what the background is stretched over.
    Font::OrderGlyphs(m_glyphInstances, m_glyphBatches);
    CalcTextRenderRect();

    if (ShadowSoftness.GetValue() > 0.0f)
        SetShadow(shadow, Moved(shadowRectangle, adjustment));
    LayoutBackgroundSprite();

    // Subscribers are told only now, when glyphs, rectangle and background all belong to the new
    // layout.
    OnLayoutApplied();
    LayoutSizeChanged(m_layoutSize);
    Dirty::SetDirty();
}

void Text::SetShadow(const Binary& coverage, const Rectangle& rectangle)
{
    // Moving the rectangle's float edges can turn a width of 64 into 63.999, which a plain
    // conversion would cut to 63.
    const int width = SaturateCast<int>(std::round(rectangle.GetWidth()));
    const int height = SaturateCast<int>(std::round(rectangle.GetHeight()));
    // Multiplies in 64 bits, as 100000 by 100000 would overflow an int. An empty buffer, or one
    // shorter than the rectangle needs, gives no texture.
    const bool isWhole = width > 0 && height > 0 && int64_t(width) * height <= coverage.GetSize();

    m_shadowRectangle = rectangle;
    m_shadowTexture.Reset();
    // Returns the old claim before making the new one, so the two never add up. If the new claim
    // is refused, the node goes without a soft shadow.
    m_shadowClaim.Resize(0);
    if (isWhole && m_shadowClaim.Resize(coverage.GetSize()))
        m_shadowTexture = Texture::CreateTexture(width, height, TextureFormat::Alpha8, coverage.GetData(), width);
}

// The result is negative, meaning upwards. For a font with a line height of 20, `Fixed` with 30
// gives -30, `Fixed` with 0 falls back to the font and gives -20, `Factor` with 1.5 gives -30, and
// other modes give -20.
RealFloat Text::GetFirstLineVerticalAdjustment() const
{
    const float lineHeight = LineHeight.GetValue();
    const Ref<Font> font = LibraryManager::Instance()->GetCurrentFontLibrary()->Find(FontID);
    if (!font)
        DebugTrace(TraceLevel::Warning, "Could not find font %s to determine line vertical adjustment\n",
                   FontID.GetValue());

    const float fontHeight = font ? float(font->GetLineHeight()) : lineHeight;
    switch (LineHeightMode) {
    case zandel::LineHeightMode::Fixed:
        return lineHeight == 0 ? -std::max(fontHeight, 0.0f) : -lineHeight;
    case zandel::LineHeightMode::Factor:
        return -(fontHeight * lineHeight);
    default:
        return -fontHeight;
    }
}

// Blends the shifts for top and bottom alignment. With `toTop` -20, a layout 60 high and a filled
// box of 100, `toBottom` is 100 - 20 - 60 = 20, so top gives -20, center 0 and bottom 20. If the
// box is not filled, `toBottom` is -60 and center gives -40.
Vector2 Text::GetPositionAdjustment() const
{
    const float toTop = GetFirstLineVerticalAdjustment();
    const float boxHeight = GetEffectiveLayoutSize().y;
    const bool fillsBox = LabelHeightMode == LineLimitMode::BoxHeight && Multiline && boxHeight > 0;
    const float toBottom = fillsBox ? boxHeight + toTop - m_layoutSize.height : -m_layoutSize.height;

    const float share = VertAlignment == TextVerticalAlignment::Bottom   ? 1.0f
                        : VertAlignment == TextVerticalAlignment::Center ? 0.5f
                                                                         : 0.0f;
    // A whole number, so the shift leaves the fractions of the glyphs' positions as they were.
    return {0.0f, std::ceil(toBottom * share + toTop * (1 - share))};
}

// Adding the origin leads from the glyph's corner back to the baseline, and the font's underline
// values are fractions of its height. With height 20, position -0.1, thickness 0.05 and the
// baseline at 100, the line runs from 101 to 102.
Rectangle Text::GetUnderlineBox(const GlyphInstance& instance)
{
    const Font& font = *instance.font;
    const float em = float(font.Height);
    const float left = instance.position.x - float(instance.glyph->origin.x);
    const float top = instance.position.y + float(instance.glyph->origin.y) -
                      (font.GetUnderlinePosition() + font.GetUnderlineThickness()) * em;
    return {left, top, left + float(instance.glyph->advance.x), top + font.GetUnderlineThickness() * em};
}

void Text::CalcTextRenderRect()
{
    if (m_glyphBatches.IsEmpty())
        return;

    // Starts from a real glyph, since an empty rectangle would pull the point (0, 0) into the box.
    Rectangle box = GetBox(m_glyphInstances[0]);
    for (const GlyphInstance& instance : m_glyphInstances) {
        Grow(box, GetBox(instance));
        if (instance.font && instance.font->Underline)
            Grow(box, GetUnderlineBox(instance));
    }

    if (Shadow) {
        const float blur = ShadowSoftness.GetValue() > 0.0f ? float(ShadowSoftness.GetValue()) : 0.0f;
        // Without the shadow's share, culling could drop a node whose shadow is still in view. A
        // box from 0 to 100 with a blur of 4 and an offset of 6 has its shadow from 2 to 110, so
        // the result runs from 0 to 110.
        Grow(box, Moved({box.left - blur, box.top - blur, box.right + blur, box.bottom + blur}, GetShadowOffset()));
    }

    m_renderRect = box;
    m_renderCorners[0] = {box.left, box.top, 0.0f};
    m_renderCorners[1] = {box.right, box.bottom, 0.0f};
}

/// Stretches the background over the render rectangle and its own margins, which do not grow with `Scale`.
void Text::LayoutBackgroundSprite()
{
    const Ref<Texture> texture = m_background ? m_background->GetTexture() : nullptr;
    if (!texture)
        return;

    NinePatchSprite& sprite = *m_background;
    const Vector3 scale = Scale, pivot = PivotPosition;
    const Rectangle margin = sprite.ContentMargin;
    // With a render rectangle from 0 to 100, a scale of 2 and margins of 10, `left` is -10 and the
    // width to cover is 10 + 200 + 10 = 220; a texture 44 wide is stretched by 5.
    const float left = m_renderRect.left * scale.x - margin.left;
    const float top = m_renderRect.top * scale.y - margin.top;
    const float stretchX =
        DivideOrZero(margin.right + m_renderRect.right * scale.x - left, float(texture->SourceWidth));
    const float stretchY =
        DivideOrZero(margin.bottom + m_renderRect.bottom * scale.y - top, float(texture->SourceHeight));

    sprite.Scale = Vector3(stretchX, stretchY, 1.0f);
    // Divided by the stretch because the sprite's own scale applies to it again: -10 becomes -2,
    // and the stretch of 5 brings it back to -10.
    sprite.PivotPosition =
        Vector3(DivideOrZero(pivot.x + left, stretchX), DivideOrZero(pivot.y + top, stretchY), pivot.z);
    sprite.Position = Position;
    sprite.Rotation = Rotation;
    sprite.Opacity = Opacity;
    sprite.SetVisible(Visible);
    sprite.TwoDimension = TwoDimension.GetValue();
    sprite.Size = SizeT<int>(texture->SourceWidth, texture->SourceHeight);
}

} // namespace lumora::zandel
