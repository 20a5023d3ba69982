/*
 * Carries points from a node's space to the window and the selection point back onto a triangle's
 * plane, and fills in the material values that depend on the draw. `ProjectCoordinate` and
 * `HitProjection` both go through `ToWindow`, so drawing positions and hit tests agree with or
 * without a camera. `ToWindow` leaves its result undivided by w: the first caller divides, the
 * second needs it as it is.
 */
#include "Projection.h"

#include <lumora/render/sprites/RenderableNode.h>

#include <cmath>

namespace lumora::zandel::backend {
namespace {

/// A triangle of less than this many square pixels, doubled, is seen edge on.
constexpr double EdgeOnArea = 0.0001;

} // namespace

WindowPoint ToWindow(GraphicsDevice& device, const Matrix4& world, const Vector4& point)
{
    const Vector4 placed = world * point;
    const ViewportMapping mapping(device.GetViewport(), device.GetSize().height);
    if (device.GetActiveCamera())
        return mapping.ToWindow(device.GetProjectionMatrix() * (device.GetViewMatrix() * placed));
    // Without a camera x and y are already pixels from the corner of the viewport's bounds, and a
    // w of 1 makes the later division harmless.
    return {double(placed.x) + mapping.GetBounds().left, double(placed.y) + mapping.GetBounds().top, 0, 1};
}

Vector2 ProjectCoordinate(GraphicsDevice& device, const Matrix4& world, const Vector4& point)
{
    const WindowPoint window = ToWindow(device, world, point);
    return {static_cast<float>(window.x / window.w), static_cast<float>(window.y / window.w)};
}

bool HitProjection(GraphicsDevice& device, const Matrix4& world, const Vector3& p0, const Vector3& p1,
                   const Vector3& p2, Vector2& uv, RealFloat& depth)
{
    // Measured from the selection point and not yet divided by w, the plane is linear and the hit is its origin.
    const Vector2 selection = device.GetSelectionPoint();
    const auto fromSelection = [&](const Vector3& point) {
        const WindowPoint window = ToWindow(device, world, {point, 1.0f});
        return WindowPoint{window.x - selection.x * window.w, window.y - selection.y * window.w, 0, window.w};
    };
    const WindowPoint a = fromSelection(p0), b = fromSelection(p1), c = fromSelection(p2);
    const double x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
    const double area = x1 * y2 - x2 * y1;
    // Written as a negation so that a NaN area is refused too, before anything is divided by it.
    if (!(std::abs(area) > EdgeOnArea))
        return false;

    // Cramer's rule for a + u(b - a) + v(c - a) = 0. With a = (-1, -1), b = (3, -1) and c = (-1,
    // 3), the area is 16 and u and v are both 4 / 16 = 0.25. Neither is limited to the triangle,
    // so true means only that its plane was hit.
    const double u = (x2 * a.y - y2 * a.x) / area, v = (y1 * a.x - x1 * a.y) / area;
    // The w interpolated at the hit; zero or less is not in front of the camera.
    if (a.w + u * (b.w - a.w) + v * (c.w - a.w) <= 0)
        return false;

    uv = {static_cast<float>(u), static_cast<float>(v)};
    const Vector3 hit = world * (p0 + (p1 - p0) * uv.x + (p2 - p0) * uv.y);
    depth = device.GetActiveCamera() ? 0.0f - (device.GetViewMatrix() * hit).z : 1.0f - hit.z;
    return true;
}

void CompleteMaterial(MaterialProperty& material, const DrawParams& params, RealFloat zOffset)
{
    const StandardBlocks& blocks = material.GetStandardBlocks();
    material.SetGlobal(blocks.WorldToView, params.worldViewProjection);
    RenderableNode::SetZOffset(material, zOffset);
    if (material.IsSwitchOn(blocks.LayerBlendPremultiplyAlphaEnabler))
        material.SetSwitch(blocks.AlphaTexPremultiplyEnabler, true);
}

} // namespace lumora::zandel::backend
