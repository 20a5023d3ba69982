#pragma once

#include <lumora/scene/nodes/Camera.h>

#include <vector>

namespace lumora::zandel::backend {

/// A vertex before the division by w: x / w and y / w are pixels, row 0 at the top, and z / w lies from -1 to 1.
struct WindowPoint {
    double x, y, z, w;
};

/// Takes clip space to the pixels of a surface, as `GraphicsDevice::GetViewportMatrix` does.
///
/// A viewport that is taller than the surface counts its rows from the bottom: that is how a centralised timeline
/// places its enlarged one.
class ViewportMapping {
public:
    ViewportMapping(const RectangleT<int>& viewport, int surfaceHeight);

    WindowPoint ToWindow(double x, double y, double z, double w) const
    {
        return {(x + w) * m_halfWidth + w * m_left, (w - y) * m_halfHeight + w * m_top, z, w};
    }

    WindowPoint ToWindow(const Vector4& clip) const { return ToWindow(clip.x, clip.y, clip.z, clip.w); }
    const RectangleT<int>& GetBounds() const { return m_bounds; }
    bool operator==(const ViewportMapping&) const = default;

private:
    RectangleT<int> m_bounds;
    double m_left, m_top, m_halfWidth, m_halfHeight;
};

/// The stack of cameras, and the two matrices of the one on top. Timelines change a camera after they have pushed it,
/// so the matrices follow its properties at each call.
///
/// A camera looks along its negative z axis, and its viewport gives only the aspect ratio or, for an orthographic one,
/// the extent around its position. Without a camera a unit is a pixel, from the top left of the device's viewport.
class View {
public:
    void PushCamera(Camera* camera) { m_cameras.emplace_back(camera); }
    void PopCamera();
    Camera* GetCamera() const { return m_cameras.empty() ? nullptr : m_cameras.back().Get(); }

    /// From world space to pixels, for what has no camera.
    void SetWorldToPixels(const Matrix4& matrix) { m_worldToPixels = matrix; }

    const Matrix4& GetViewMatrix(const RectangleT<int>& viewport);
    const Matrix4& GetProjectionMatrix(const RectangleT<int>& viewport);

private:
    std::vector<Ref<Camera>> m_cameras;
    Matrix4 m_worldToPixels;
    Matrix4 m_view;
    Matrix4 m_projection;
};

} // namespace lumora::zandel::backend
