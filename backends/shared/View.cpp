/*
 * Builds the view and projection matrices for the camera on top of the stack, or for plain pixels
 * when there is none, and maps clip space to the surface. Mapping and matrices halve the viewport
 * with the same helper, so without a camera a unit stays one pixel even when a side is odd. Both
 * matrices are rebuilt in place, so a reference from an earlier call shows the new values.
 */
#include "View.h"

#include <lumora/foundation/math/Saturate.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumora::zandel::backend {
namespace {

/// How far in front of the screen the eye is without a camera. A depth sort drops what lies behind it.
constexpr float EyeDistance = 10000.0f;
/// How far from that eye, either way, things are still drawn.
constexpr float FlatDepthRange = 1 << 24;

/// Halved as the viewport matrix does it, but never to nothing.
double Halve(int from, int to)
{
    // Widened first, as the difference of two ints can overflow. A side of 5 gives 2; a side of 1
    // gives 0, which becomes 1.0 because callers divide by it.
    const int64_t half = (int64_t{to} - from) >> 1;
    return half == 0 ? 1.0 : static_cast<double>(half);
}

Vector2 GetHalfSize(const RectangleT<int>& viewport)
{
    return {static_cast<float>(Halve(viewport.left, viewport.right)),
            static_cast<float>(Halve(viewport.top, viewport.bottom))};
}

Matrix4 GetOrthographicProjection(const Camera& camera)
{
    const Rectangle& extent = camera.UseOrthoViewport ? camera.OrthoViewport.GetValue() : camera.Viewport.GetValue();
    const float near = camera.NearClip.GetValue(), far = camera.FarClip.GetValue();
    Matrix4 projection = Matrix4::FromScale({2.0f / extent.GetWidth(), 2.0f / extent.GetHeight(), 2.0f / (near - far)});
    projection.SetTranslation({0.0f, 0.0f, (near + far) / (near - far)});
    return projection;
}

/// A negative field of view makes y grow downwards.
Matrix4 GetPerspectiveProjection(const Camera& camera)
{
    const Rectangle& extent = camera.Viewport.GetValue();
    const float near = camera.NearClip.GetValue(), far = camera.FarClip.GetValue();
    const float degrees = camera.VerticalFOV.GetValue();
    const float scaleY = 1.0f / std::tan(degrees * (std::numbers::pi_v<float> / 360.0f));
    // The absolute value keeps a negative field of view from mirroring x as well.
    const float scaleX = std::abs(scaleY * extent.GetHeight()) / extent.GetWidth();

    Matrix4 projection = Matrix4::FromScale({scaleX, scaleY, (near + far) / (near - far)});
    projection.SetTranslation({0.0f, 0.0f, 2.0f * near * far / (near - far)});
    // Makes w equal to -z, so that the near plane lands on z / w = -1 and the far one on 1.
    projection[11] = -1.0f;
    projection[15] = 0.0f;
    return projection;
}

} // namespace

ViewportMapping::ViewportMapping(const RectangleT<int>& viewport, int surfaceHeight)
    : m_bounds(viewport), m_left(viewport.left), m_halfWidth(Halve(viewport.left, viewport.right)),
      m_halfHeight(Halve(viewport.top, viewport.bottom))
{
    // On a surface of 600 rows, a viewport from 0 to 800 becomes -200 to 600; its height stays the
    // same.
    if (int64_t{viewport.bottom} - viewport.top > surfaceHeight) {
        m_bounds.top = SaturateCast<int>(double(surfaceHeight) - viewport.bottom);
        m_bounds.bottom = SaturateCast<int>(double(surfaceHeight) - viewport.top);
    }
    m_top = m_bounds.top;
}

void View::PopCamera()
{
    if (!m_cameras.empty())
        m_cameras.pop_back();
}

const Matrix4& View::GetViewMatrix(const RectangleT<int>& viewport)
{
    if (const Camera* camera = GetCamera()) {
        // A matrix without an inverse, such as one scaled to zero, leaves only the camera's
        // position to go by.
        if (!camera->GetWorldMatrix().GetInverse(m_view))
            m_view = Matrix4::FromTranslation(-camera->GetWorldMatrix().GetTranslation());
        return m_view;
    }

    const Vector2 half = GetHalfSize(viewport);
    m_view = m_worldToPixels;
    // In a viewport 800 wide, pixel 0 moves to -400, which the projection scales to -1.
    m_view.SetTranslation(m_view.GetTranslation() - Vector3(half.x, half.y, EyeDistance));
    return m_view;
}

const Matrix4& View::GetProjectionMatrix(const RectangleT<int>& viewport)
{
    if (const Camera* camera = GetCamera())
        return m_projection = camera->Ortho ? GetOrthographicProjection(*camera) : GetPerspectiveProjection(*camera);

    const Vector2 half = GetHalfSize(viewport);
    return m_projection = Matrix4::FromScale({1.0f / half.x, -1.0f / half.y, -1.0f / FlatDepthRange});
}

} // namespace lumora::zandel::backend
