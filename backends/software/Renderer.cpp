/*
 * Turns triangles into blended pixels. A draw finds its compiled program, sets up the evaluator
 * and the tests, and shades the vertices; each triangle then becomes spans, and the spans become
 * fragments that pass the masks and tests and are shaded in batches of `Lanes`. The batch, the
 * order and the buffer pointers are members, so one draw must finish before another begins. Masks
 * use the same rasterizer, but raise the surface's stencil instead of colouring pixels.
 */
#include "Renderer.h"

#include <lumora/material/blocks/VariableBlocks.h>

#include <cfloat>
#include <cmath>
#include <utility>

namespace lumora::zandel::software {
namespace {

using namespace backend;

/// Depths that differ by less than this fraction are equal, and then the later draw wins.
constexpr float DepthTolerance = 1e-6f;
/// An alpha below this changes no pixel and hides nothing.
constexpr float InvisibleAlpha = 0.5f / 255.0f;

} // namespace

void Renderer::Draw(const Geometry& geometry, MaterialProperty& material, const DrawParams& params,
                    const RasterState& state)
{
    m_state = state;
    const Material& graph = *material.GetMaterial();
    if (auto* config = dynamic_cast<CompiledConfig*>(material.GetConfig())) {
        if (const Program* program = config->GetProgram(graph))
            DrawWith(*program, geometry, material, params);
    } else if (const std::optional<Program> program = CompileProgram(graph, *material.GetConfig())) {
        // The configuration is older than this back-end's registrations.
        DrawWith(*program, geometry, material, params);
    }
}

void Renderer::DrawWith(const Program& program, Geometry geometry, MaterialProperty& material, const DrawParams& params)
{
    const int height = m_surface.GetSize().height;
    const ViewportMapping mapping(params.viewport, height);
    const RectangleT<int> scissor = Intersect(mapping.GetBounds(), m_surface.GetMaskBounds());
    // Intersect gives the empty rectangle for any miss, so the width also tells when only the
    // heights do not meet.
    if (scissor.GetWidth() == 0)
        return;

    m_flatShape.Supply(program, geometry, material, params.worldViewProjection, mapping, height);
    if (!m_evaluator.BeginDraw(program, std::as_const(material).GetInstanceData(), m_pixelCache, height))
        return;

    m_order = params.order;
    // A null pointer turns off both reading and writing of that buffer for the draw.
    m_orders = m_state.testOrder ? m_surface.GetOrders() : nullptr;
    m_depths = m_state.testDepth ? m_surface.GetDepths() : nullptr;
    m_isPremultiplied = material.IsSwitchOn(material.GetStandardBlocks().LayerBlendPremultiplyAlphaEnabler);
    // A texture stored premultiplied is divided by its alpha and can exceed 1: red 0.8 at alpha
    // 0.4 reads as 2, and must reach the multiplication uncut to give 0.8 again.
    m_brightest = m_evaluator.HasPremultipliedTexture() ? FLT_MAX : 1.0f;

    const auto toWindow = [&](size_t vertex) {
        const float* clip = m_evaluator.GetPosition(vertex);
        return mapping.ToWindow(clip[0], clip[1], clip[2], clip[3]);
    };
    // The triangles below read the positions that this computes.
    m_evaluator.ShadeVertices(geometry);
    geometry.ForEachTriangle([&](size_t a, size_t b, size_t c) {
        const Triangle triangle{toWindow(a), toWindow(b), toWindow(c)};
        Rasterize(triangle, scissor, m_spans);
        if (m_spans.empty())
            return;

        m_evaluator.BeginTriangle({a, b, c}, triangle);
        for (const Span& span : m_spans)
            AddFragments(span);
        // The batch holds weights within this triangle, so it must be shaded before the next
        // BeginTriangle. It also keeps a pixel from occurring twice in a batch, where the second
        // blend would miss the first.
        FlushFragments();
    });
}

void Renderer::EnterMask(const Mask& mask, const DrawParams& params)
{
    const ViewportMapping mapping(params.viewport, m_surface.GetSize().height);
    // Taken before the new mask is entered, whose own box starts empty and would clip away every
    // triangle.
    const RectangleT<int> scissor = Intersect(mapping.GetBounds(), m_surface.GetMaskBounds());
    m_surface.EnterMask();
    // Any other type leaves an entered mask without pixels, which hides everything until it is
    // left.
    if (mask.Type != MaskType::ConvexPolygon && mask.Type != MaskType::Triangles)
        return;

    const List<Vector3>& vertices = mask.GetMaskVertices();
    const auto toWindow = [&](size_t vertex) {
        return mapping.ToWindow(params.worldViewProjection * Vector4(vertices.begin()[vertex], 1.0f));
    };
    Geometry shape;
    shape.topology = mask.Type == MaskType::ConvexPolygon ? Topology::Fan : Topology::Triangles;
    shape.streams[Attribute::Position] = vertices;
    shape.ForEachTriangle([&](size_t a, size_t b, size_t c) {
        Rasterize({toWindow(a), toWindow(b), toWindow(c)}, scissor, m_spans);
        m_surface.ExtendMask(m_spans);
    });
}

void Renderer::AddFragments(const Span& span)
{
    const bool isTested = m_surface.IsMasked() || m_orders || m_depths;
    // Equal orders and depths pass. With 0.5 stored, a depth of 0.5000004 still passes, as the
    // tolerance lowers it to about 0.4999999, while 0.50001 is hidden.
    const auto isHidden = [&](size_t index, float depth) {
        return (m_surface.IsMasked() && !m_surface.IsInsideMasks(index)) || (m_orders && m_order > m_orders[index]) ||
               (m_depths && depth - std::abs(depth) * DepthTolerance > m_depths[index]);
    };

    Interpolants values = span.start;
    for (int x = span.left; x < span.right; ++x, values = values + span.step) {
        const auto depth = static_cast<float>(values.depth);
        if (isTested && isHidden(m_surface.GetIndex(x, span.y), depth))
            continue;

        const size_t lane = m_fragments.count++;
        // Only the weights divided by w are linear on the screen. With inverseW 0.5 and weight1
        // 0.2, w is 2 and the true weight 0.4.
        const double w = 1 / values.inverseW;
        m_fragments.x[lane] = x;
        m_fragments.y[lane] = span.y;
        m_fragments.weight1[lane] = static_cast<float>(values.weight1 * w);
        m_fragments.weight2[lane] = static_cast<float>(values.weight2 * w);
        m_fragments.depth[lane] = depth;
        m_fragments.inverseW[lane] = static_cast<float>(values.inverseW);
        if (m_fragments.count == Lanes)
            FlushFragments();
    }
}

// Without blending the alpha becomes 1, which turns the blend in FlushFragments into plain
// replacement. Unused lanes are computed too, but never stored.
void Renderer::PremultiplyColors(float (&colors)[4][Lanes]) const
{
    const float* alpha = m_evaluator.GetColor(3);
    for (size_t i = 0; i < Lanes; ++i)
        colors[3][i] = m_state.blend ? Saturate(alpha[i]) : 1.0f;

    for (size_t channel = 0; channel < 3; ++channel) {
        const float* color = m_evaluator.GetColor(channel);
        for (size_t i = 0; i < Lanes; ++i)
            colors[channel][i] = Saturate(std::min(color[i], m_brightest) * (m_isPremultiplied ? 1.0f : colors[3][i]));
    }
}

void Renderer::FlushFragments()
{
    if (m_fragments.count == 0)
        return;

    m_evaluator.ShadeFragments(m_fragments);
    float colors[4][Lanes];
    PremultiplyColors(colors);

    // Gathered and scattered around the blend, so that it runs over whole arrays.
    const size_t count = std::exchange(m_fragments.count, 0);
    Pixel* surface = m_surface.GetPixels();
    size_t indices[Lanes];
    Pixel pixels[Lanes] = {};
    for (size_t i = 0; i < count; ++i) {
        indices[i] = m_surface.GetIndex(m_fragments.x[i], m_fragments.y[i]);
        pixels[i] = surface[indices[i]];
    }
    for (size_t i = 0; i < Lanes; ++i) {
        for (size_t channel = 0; channel < 4; ++channel) {
            // In byte units, so it is scaled back for ToByte.
            const float sum = colors[channel][i] * UINT8_MAX + pixels[i][channel] * (1.0f - colors[3][i]);
            // Red 0.25 at alpha 0.5 over a byte of 200 gives 63.75 + 100 = 163.75, stored as 164.
            pixels[i][channel] = ToByte(sum / UINT8_MAX);
        }
    }
    for (size_t i = 0; i < count; ++i)
        surface[indices[i]] = pixels[i];

    // An order is written only in draws that also test it, since m_orders is null in the others.
    for (size_t i = 0; m_orders && m_state.writeOrder && i < count; ++i)
        m_orders[indices[i]] = m_order;
    for (size_t i = 0; m_depths && i < count; ++i) {
        if (colors[3][i] >= InvisibleAlpha)
            m_depths[indices[i]] = m_fragments.depth[i];
    }
}

} // namespace lumora::zandel::software
