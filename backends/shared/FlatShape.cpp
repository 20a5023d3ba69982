/*
 * Computes per-vertex wipe coordinates and four per-draw edge equations for a flat shape, and
 * attaches them to its geometry as streams. `Supply` decides from what the program reads which of
 * the two is needed. The results lie in the object's members, so it has to outlive the draw that
 * uses them.
 */
#include "FlatShape.h"

#include <lumora/material/blocks/VariableBlocks.h>

#include <cfloat>
#include <cmath>

namespace lumora::zandel::backend {
namespace {

/// What an edge's equation gives on the edge itself: where the coverage starts to rise.
constexpr double EdgeOrigin = 0.25;

// Starts inside out so that the first vertex sets all four sides; with no vertices it stays that
// way.
Rectangle GetBounds(const Stream& positions)
{
    Rectangle bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (size_t i = 0; i < positions.count; ++i) {
        const float x = positions.Read(i, 0, 0.0f), y = positions.Read(i, 1, 0.0f);
        bounds = {std::min<float>(bounds.left, x), std::min<float>(bounds.top, y), std::max<float>(bounds.right, x),
                  std::max<float>(bounds.bottom, y)};
    }
    return bounds;
}

/// The equation that grows by 1 for each pixel from the line through two points towards a third.
Vector3 GetEdgeEquation(const WindowPoint& from, const WindowPoint& to, const WindowPoint& inside)
{
    // The cross product of the two points gives the line's coefficients without dividing by w.
    // From (0, 0, 1) to (10, 0, 1) it is (0, 10, 0); with (10, 10, 1) inside, the length is 10 and
    // the result (0, 1, 0.25), which is 2.25 two pixels inside.
    const double a = from.y * to.w - from.w * to.y;
    const double b = from.w * to.x - from.x * to.w;
    const double c = from.x * to.y - from.y * to.x;
    // Takes the sign of the inside point, so the equation rises inwards whichever way round the
    // corners run.
    const double length = std::copysign(std::hypot(a, b), a * inside.x + b * inside.y + c * inside.w);
    return {float(a / length), float(b / length), float(c / length + EdgeOrigin)};
}

} // namespace

void FlatShape::Supply(const Program& program, Geometry& geometry, MaterialProperty& material, const Matrix4& toClip,
                       const ViewportMapping& mapping, int surfaceHeight)
{
    if (!Supplies(program, geometry))
        return;
    if (program.reads[Attribute::WipeUV])
        SupplyWipeCoordinates(geometry);
    if (program.reads[Attribute::Edge0]) {
        SupplyEdges(geometry, toClip, mapping);
        material.SetGlobal(material.FindSlot<MaterialBlock_FragmentGlobalVariable<RealFloat>>("VPHeight"_id),
                           static_cast<float>(surfaceHeight));
    }
}

void FlatShape::SupplyWipeCoordinates(Geometry& geometry)
{
    const Stream& positions = geometry.streams[Attribute::Position];
    const Rectangle& frame = geometry.frame;
    m_wipeCoordinates.resize(positions.count);
    // With the frame's left at 10 and a width of 60, x = 25 gives 0.25. Vertices outside the frame
    // go below 0 or above 1.
    for (size_t i = 0; i < positions.count; ++i) {
        m_wipeCoordinates[i] = {(positions.Read(i, 0, 0.0f) - frame.left) / frame.GetWidth(),
                                (positions.Read(i, 1, 0.0f) - frame.top) / frame.GetHeight()};
    }
    geometry.streams[Attribute::WipeUV] = {m_wipeCoordinates.data(), m_wipeCoordinates.size()};
}

void FlatShape::SupplyEdges(Geometry& geometry, const Matrix4& toClip, const ViewportMapping& mapping)
{
    const Rectangle box = GetBounds(geometry.streams[Attribute::Position]);
    const auto toWindow = [&](float x, float y) { return mapping.ToWindow(toClip * Vector4(x, y, 0.0f, 1.0f)); };
    const WindowPoint corners[] = {toWindow(box.left, box.top), toWindow(box.right, box.top),
                                   toWindow(box.right, box.bottom), toWindow(box.left, box.bottom)};
    // Each edge takes the corner after its two ends as the inside point: the top edge, from corner
    // 0 to 1, uses corner 2. The stream keeps a pointer to the value, so the equation is stored in
    // a member and not in a local.
    for (size_t i = 0; i < 4; ++i) {
        m_edges[i] = GetEdgeEquation(corners[i], corners[(i + 1) % 4], corners[(i + 2) % 4]);
        geometry.streams[Attribute::Edge0 + i] = Stream::Constant(m_edges[i]);
    }
}

} // namespace lumora::zandel::backend
