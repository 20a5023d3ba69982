/*
 * Draws text nodes as batches of coloured quads: a soft or hard shadow first, then the face with
 * its glyphs, underlines, strikeouts and inline images. For each draw a `TextPainter` walks the
 * node's glyph batches, gathers quads in a shared `QuadBatch` and flushes them whenever the
 * material or texture changes. Every flush takes the next `DrawnCopy` of the node, matched by
 * order, to learn whether its vertices changed. Because the quad batch is shared by all texts,
 * whatever is added has to be drawn before the painter moves on.
 */
#include "Classes.h"
#include "Submit.h"

#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/text/glyphs/GlyphAtlas.h>
#include <lumora/text/glyphs/ImageGlyph.h>
#include <lumora/text/node/Text.h>

#include <cmath>
#include <vector>

namespace lumora::zandel::backend {
namespace {

using Corner = GlyphInstance::Corner;
using CornerColors = Color[Corner::Count];

constexpr Rectangle WholeTexture(0.0f, 0.0f, 1.0f, 1.0f);
constexpr Vector3 FacingViewer(0.0f, 0.0f, 1.0f);

Rectangle Move(const Rectangle& box, const Vector2& offset)
{
    return {box.left + offset.x, box.top + offset.y, box.right + offset.x, box.bottom + offset.y};
}

/// On whole pixels, where the bitmap stays sharp.
Rectangle GetGlyphBox(const GlyphInstance& instance)
{
    const Rectangle box(0.0f, 0.0f, float(instance.glyph->width), float(instance.glyph->height));
    // Only the corner is rounded, so the box keeps the bitmap's size: a 12 x 9 glyph at (10.4,
    // 7.6) covers 10 to 22 across and 8 to 17 down.
    return Move(box, {std::round(float(instance.position.x)), std::round(float(instance.position.y))});
}

/// On whole pixels and at least one thick, so that the line neither breaks between glyphs nor falls between two rows.
Rectangle SnapLine(const Rectangle& line)
{
    const float top = std::round(float(line.top));
    // The height is rounded by itself rather than the bottom edge, so thickness does not vary with
    // position. A line from 20.4 to 21.7 becomes 20 to 21, where rounding both edges would make it
    // two thick.
    const float thickness = std::max(1.0f, std::round(float(line.GetHeight())));
    return {std::round(float(line.left)), top, std::round(float(line.right)), top + thickness};
}

Rectangle GetStrikeoutBox(const GlyphInstance& instance)
{
    const Font& font = *instance.font;
    const float baseline = instance.position.y + static_cast<float>(instance.glyph->origin.y);
    const float halfThickness = font.GetStrikeoutThickness() * static_cast<float>(font.Height) * 0.5f;
    // The underline gives the left and right edges, and only top and bottom are replaced. With a
    // baseline of 30, a strikeout position of 8, a thickness of 0.1 and a font height of 20, the
    // line runs from 21 to 23.
    Rectangle box = Text::GetUnderlineBox(instance);
    box.top = baseline - font.GetStrikeoutPosition() - halfThickness;
    box.bottom = baseline - font.GetStrikeoutPosition() + halfThickness;
    return box;
}

/// Gathers rectangles, and draws them with one material and texture at a time.
class QuadBatch {
public:
    void Add(const Rectangle& box, const Rectangle& uv, const CornerColors& colors)
    {
        // Corners go round the box from the top left, which is the order that `Topology::Quads` is
        // given. The box, texture and colour corners have to stay in step, with leading on the
        // left.
        AddVertex({box.left, box.top}, {uv.left, uv.top}, colors[Corner::LeadingTop]);
        AddVertex({box.right, box.top}, {uv.right, uv.top}, colors[Corner::TrailingTop]);
        AddVertex({box.right, box.bottom}, {uv.right, uv.bottom}, colors[Corner::TrailingBottom]);
        AddVertex({box.left, box.bottom}, {uv.left, uv.bottom}, colors[Corner::LeadingBottom]);
    }

    /// Empties the batch. `drawn` holds what the same draw of the node was made from last.
    void Draw(GraphicsDevice& device, MaterialProperty& material, const DrawParams& params, const Rectangle& frame,
              DrawnCopy& drawn)
    {
        Geometry geometry;
        geometry.topology = Topology::Quads;
        geometry.streams[Attribute::Position] = {m_positions.data(), m_positions.size()};
        geometry.streams[Attribute::UV0] = {m_coordinates.data(), m_coordinates.size()};
        geometry.streams[Attribute::Color] = {m_colors.data(), m_colors.size()};
        // Every quad faces the same way, so one normal serves all vertices and is left out of the
        // version.
        geometry.streams[Attribute::Normal] = Stream::Constant(FacingViewer);
        geometry.frame = frame;
        // Taken even for an empty batch, so the copy then records that nothing was there.
        geometry.version =
            drawn.GetVersion({DrawnCopy::Bytes(m_positions.data(), m_positions.size()),
                              DrawnCopy::Bytes(m_coordinates.data(), m_coordinates.size()),
                              DrawnCopy::Bytes(m_colors.data(), m_colors.size()), DrawnCopy::Bytes(&frame, 1)});
        if (!m_positions.empty())
            Submit(device, geometry, material, params);

        // Only after `Submit`, which draws at once from these arrays. Clearing keeps their
        // capacity, so the next batch seldom allocates.
        m_positions.clear();
        m_coordinates.clear();
        m_colors.clear();
    }

private:
    void AddVertex(const Vector2& position, const Vector2& uv, const Color& color)
    {
        m_positions.push_back(position);
        m_coordinates.push_back(uv);
        m_colors.push_back(color);
    }

    std::vector<Vector2> m_positions;
    std::vector<Vector2> m_coordinates;
    std::vector<Color> m_colors;
};

/// One draw of a text node: its shadow, and over that its glyphs, lines and images.
class TextPainter {
public:
    /// `drawn` holds a copy for each draw that the node makes, in their order.
    TextPainter(Text& text, GraphicsDevice& device, const DrawParams& params, std::vector<DrawnCopy>& drawn)
        : m_text(text), m_device(device), m_params(params), m_drawn(drawn)
    {
    }

    // Later draws cover earlier ones, so the shadow comes first. A softness above zero uses the
    // node's prepared shadow texture as a single quad; otherwise the glyphs and lines themselves
    // are painted again in the shadow's colour.
    void Paint()
    {
        if (m_text.Shadow && m_text.ShadowSoftness.GetValue() > 0.0f)
            PaintSoftShadow();
        else if (m_text.Shadow)
            PaintLayer(Layer::Shadow);
        PaintLayer(Layer::Face);
    }

private:
    enum class Layer { Shadow, Face };

    void PaintSoftShadow()
    {
        // Without its texture a soft shadow is left out, and no `DrawnCopy` is taken. Once the
        // texture is there, the draws that follow each move on by one copy.
        if (!m_text.GetShadowTexture())
            return;

        const Color& color = m_text.ShadowColor.GetValue();
        const Rectangle box = Move(m_text.GetShadowRectangle(), m_text.GetShadowOffset());
        s_quads.Add(box, WholeTexture, {color, color, color, color});
        Flush(m_text.MaterialInstance, "AlphaMap"_id, m_text.GetShadowTexture());
    }

    void PaintLayer(Layer layer)
    {
        for (const GlyphBatch& batch : m_text.GetGlyphBatches()) {
            const std::span instances(m_text.GetGlyphInstances().begin() + batch.first, batch.count);
            // A batch without a font holds images. They are painted with the face only, so they
            // cast no hard shadow.
            if (batch.font) {
                PaintGlyphs(instances, layer);
                PaintLines(instances, *batch.font, layer);
            } else if (layer == Layer::Face) {
                PaintImages(instances);
            }
        }
    }

    void PaintGlyphs(std::span<const GlyphInstance> instances, Layer layer)
    {
        // The glyphs of a batch share an atlas, but only those that have been uploaded know its texture.
        Ref<Texture> atlas;
        for (const GlyphInstance& instance : instances) {
            const auto* glyph = dynamic_cast<const FontGlyph*>(instance.glyph.Get());
            // Glyphs that have no texture yet are skipped, and the rest of the batch is still
            // drawn. If none has one, `atlas` stays null, but the batch is then empty and nothing
            // is submitted.
            if (glyph && glyph->GetTexture()) {
                atlas = glyph->GetTexture();
                Add(GetGlyphBox(instance), glyph->GetTextureRectangle(), instance, layer);
            }
        }
        Flush(m_text.MaterialInstance, "AlphaMap"_id, atlas);
    }

    void PaintLines(std::span<const GlyphInstance> instances, const Font& font, Layer layer)
    {
        for (const GlyphInstance& instance : instances) {
            if (font.Underline)
                Add(SnapLine(Text::GetUnderlineBox(instance)), WholeTexture, instance, layer);
            if (font.Strikeout)
                Add(SnapLine(GetStrikeoutBox(instance)), WholeTexture, instance, layer);
        }
        // One draw for all lines of the batch, over its glyphs. It also runs when the font has
        // neither kind of line: nothing is submitted, but a copy is taken, so switching underline
        // on does not shift the copies of later draws.
        s_quads.Draw(m_device, m_text.DecorationMaterialInstance, m_params, m_text.GetRenderRect(), TakeDrawn());
    }

    void PaintImages(std::span<const GlyphInstance> instances)
    {
        for (const GlyphInstance& instance : instances) {
            const auto* image = dynamic_cast<const ImageGlyph*>(instance.glyph.Get());
            if (image && image->GetTexture()) {
                Add(GetGlyphBox(instance), image->GetTexture()->GetUVCoordinates(), instance, Layer::Face);
                // Flushed for each image, since each brings its own texture, and one draw can use
                // only one.
                Flush(m_text.ImageMaterialInstance, "DiffuseMap"_id, image->GetTexture());
            }
        }
    }

    /// A shadow fades with its glyph.
    void Add(const Rectangle& box, const Rectangle& uv, const GlyphInstance& instance, Layer layer)
    {
        if (layer == Layer::Face)
            return s_quads.Add(box, uv, instance.colors);

        // The shadow's colour is kept and its alpha is scaled per corner: a shadow alpha of 0.5
        // under a glyph alpha of 0.4 gives 0.2. Lines take this path too, so they fade with their
        // glyph.
        CornerColors colors;
        for (int corner = 0; corner < Corner::Count; ++corner) {
            colors[corner] = m_text.ShadowColor.GetValue();
            colors[corner].alpha *= instance.colors[corner].alpha;
        }
        s_quads.Add(Move(box, m_text.GetShadowOffset()), uv, colors);
    }

    void Flush(MaterialProperty& material, uint32_t textureName, const Ref<Texture>& texture)
    {
        material.SetTexture(textureName, texture);
        s_quads.Draw(m_device, material, m_params, m_text.GetRenderRect(), TakeDrawn());
        // The draw is over by now, so the material can let go of the texture instead of holding a
        // reference until the next draw.
        material.SetTexture(textureName, {});
    }

    // Hands out copies in the order of the draws and adds one when they run out. Growing the
    // vector can move its elements, so a returned reference is good only until the next call.
    // Copies left over from a longer text stay.
    DrawnCopy& TakeDrawn()
    {
        if (m_drawnCount == m_drawn.size())
            m_drawn.emplace_back();
        return m_drawn[m_drawnCount++];
    }

    /// Shared by all texts for its storage.
    static inline QuadBatch s_quads;

    Text& m_text;
    GraphicsDevice& m_device;
    const DrawParams& m_params;
    std::vector<DrawnCopy>& m_drawn;
    // Starts at 0 with each painter, and each `Draw` of the node makes a new one, so the nth flush
    // meets the copy of the previous nth flush.
    size_t m_drawnCount = 0;
};

class BackendText final : public Text {
public:
    Ref<Node> Clone() const override { return CompleteClone(new BackendText(*this)); }

    /// The background is no child, so nothing else sets it up.
    void DrawSetup(GraphicsDevice& device) override
    {
        if (NinePatchSprite* background = GetBackgroundSprite()) {
            // The masks surround the background's setup only, and are popped before the text's own
            // setup begins. Push and pop have to stay paired, or the masks would reach whatever is
            // set up next.
            device.PushMasks(GetMasks(), Matrix4Multiply(GetWorldMatrix(), device.GetViewMatrix()));
            device.DrawSetup(background);
            device.PopMasks(GetMasks());
        }
        Text::DrawSetup(device);
    }

    void Draw(GraphicsDevice& device, const DrawParams& params, DrawPass::Enum pass) override
    {
        Node::Draw(device, params, pass);
        // The pass is not handed on, so each call paints the whole text. The painter lives for
        // this one call, while the copies stay with the node.
        TextPainter(*this, device, params, m_drawn).Paint();
    }

private:
    std::vector<DrawnCopy> m_drawn;
};

} // namespace

void RegisterText(ClassFactory& factory)
{
    AddClass<BackendText>(factory, u"Text");
}

} // namespace lumora::zandel::backend
