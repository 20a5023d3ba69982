/*
 * Takes the node through a frame. `Update` runs the controllers and then sends at most one layout
 * request, `Render` draws the background ahead of the glyphs, and `InternalDrawSetup` lights the
 * materials that the current batches need. Hit tests, culling and bounds use the sizes left by the
 * last applied layout, so a change shows in them only when its result has arrived.
 */
#include <lumora/text/node/Text.h>

#include <lumora/foundation/core/AddressKey.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/text/richtext/RichTextLayoutRuns.h>

#include <algorithm>

// A Text in the frame: update, hit test, draw set-up, and what the back-end asks.

namespace lumora::zandel {

void Text::Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous)
{
    // One request after all controllers have run, or the layout thread might meet this frame's string in the last
    // frame's font.
    m_updating = true;
    TransformNode::Update(device, elapsed, frame, synchronous);
    m_updating = false;
    // A suspended node stays pending until it is resumed. `RequestLayout` may also set `m_pending`
    // again, and the next update then retries.
    if (m_pending && !m_suspended)
        RequestLayout();

    if (m_background)
        m_background->Update(device, elapsed, frame, synchronous);
}

void Text::InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous)
{
    RenderableNode::InternalUpdate(device, elapsed, frame, synchronous);
    UpdateCulling(device, m_renderCorners);
}

void Text::Render(GraphicsDevice& device)
{
    // Drawn first so that the glyphs end up on top, and only in this mode, whereas the node itself
    // goes on to the base in any mode.
    if (m_background && device.GetRenderMode() == RenderMode::Render)
        m_background->Render(device);
    TransformNode::Render(device);
}

void Text::InternalSelect(GraphicsDevice& device)
{
    const lumora::Size bounds = GetBounds();
    Vector2 hit;
    RealFloat depth;
    if (Visible && IsSelect(device, {SaturateCast<int>(bounds.width), SaturateCast<int>(bounds.height)}, hit, depth))
        device.PushSelected(this, hit, depth);
}

void Text::InternalDrawSetup(GraphicsDevice& device, DrawParams& params)
{
    RenderableNode::InternalDrawSetup(device, params);

    // The base has lit the glyphs' material.
    bool text, image, decoration;
    GetGlyphTypes(text, image, decoration);
    if (image)
        ApplyStandardLighting(device, ImageMaterialInstance);
    if (decoration)
        ApplyStandardLighting(device, DecorationMaterialInstance);
}

// A batch without a font holds inline images. A soft shadow counts as text even without a font
// batch. One image batch and one underlined font batch give true for all three.
void Text::GetGlyphTypes(bool& text, bool& image, bool& decoration) const
{
    text = bool(m_shadowTexture);
    image = decoration = false;
    for (const GlyphBatch& batch : m_glyphBatches) {
        (batch.font ? text : image) = true;
        decoration |= batch.font && (batch.font->Underline || batch.font->Strikeout);
    }
}

// Takes the larger value on each axis: text of 120 by 20 in a box of 100 by 50 gives 120 by 50.
lumora::Size Text::GetBounds() const
{
    const Vector3 box = GetEffectiveLayoutSize();
    return {std::max(m_layoutSize.width, box.x), std::max(m_layoutSize.height, box.y)};
}

AABounds Text::GetAABounds(const Matrix4& transform) const
{
    const auto [left, top, right, bottom] = m_renderRect;
    // All four corners are needed, because under a rotation two opposite ones no longer span the
    // rectangle.
    const Vector3 corners[] = {{left, top, 0.0f}, {right, top, 0.0f}, {right, bottom, 0.0f}, {left, bottom, 0.0f}};
    return AABounds::Enclosing(corners, transform);
}

Ref<Texture> Text::FindTargetTexture(unsigned int id)
{
    const auto hasId = [id](const Ref<Texture>& texture) { return texture && AddressKey(texture.Get()) == id; };
    if (hasId(m_shadowTexture))
        return m_shadowTexture;

    // `ReplaceContent` and `SetLayout` both drop the runs, so the first search after either
    // gathers them again.
    if (!m_runs)
        m_runs = m_content->GetLayoutRuns();
    for (const RichTextLayoutRuns::Run& run : m_runs->runs) {
        if (hasId(run.image))
            return run.image;
        if (Ref<Texture> atlas = run.font ? run.font->FindTargetTexture(id) : nullptr)
            return atlas;
    }
    return {};
}

} // namespace lumora::zandel
