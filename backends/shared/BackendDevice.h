#pragma once

#include "Geometry.h"
#include "View.h"

#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/render/device/GraphicsDevice.h>

#include <typeinfo>

namespace lumora::zandel::backend {

/// What the devices of both back-ends do alike, between the engine's device and each of them: they keep the cameras
/// that the scene pushes, take an applied viewport as their own, clear again when asked to by force and project
/// through the active camera. The nodes of the back-end draw through `Draw`. Render thread only.
class BackendDevice : public GraphicsDevice {
public:
    BackendDevice() = default;
    BackendDevice(const BackendDevice&) = delete;
    BackendDevice& operator=(const BackendDevice&) = delete;

    /// The engine's part and then the particles' shared buffers; a device calls it once its own surface is ready.
    bool Initialize(void* window, DeviceFormat::Enum format, const SizeT<int>& size, unsigned flags,
                    const String& cachePath) override;
    /// The viewport becomes the whole surface; a device calls it once its surface has that size.
    bool ResetSize(const SizeT<int>& size) override;
    void ForceClear() override { Clear(); }
    void ApplyViewport(const RectangleT<int>& viewport) override { SetViewport(viewport); }

    /// Both go through the active camera, so a host pushes the cameras of the timelines that it hit-tests. The depth
    /// is then the distance in front of that camera.
    Vector2 ProjectCoordinate(const Matrix4& world, const Vector4& point) override;
    bool HitProjection(const Matrix4& world, const Vector3& p0, const Vector3& p1, const Vector3& p2, Vector2& uv,
                       RealFloat& depth) override;

    const Matrix4& GetProjectionMatrix() override { return m_view.GetProjectionMatrix(GetViewport()); }
    const Matrix4& GetViewMatrix() override { return m_view.GetViewMatrix(GetViewport()); }
    Camera* GetActiveCamera() override { return m_view.GetCamera(); }
    void PushCamera(Camera* camera) override { m_view.PushCamera(camera); }
    void PopCamera() override { m_view.PopCamera(); }

    /// Draws at once what a node of the back-end hands over, with a material that is initialized.
    virtual void Draw(const Geometry& geometry, MaterialProperty& material, const DrawParams& params) = 0;

    /// The device as one of this back-end's, or null when it is another kind: one comparison of types, since a
    /// back-end has one device class and nothing derives from it.
    static BackendDevice* Find(GraphicsDevice& device)
    {
        return typeid(device) == GetDeviceType() ? static_cast<BackendDevice*>(&device) : nullptr;
    }

protected:
    /// The cameras; a snapshot swaps in a view of its own while it draws.
    View& GetView() { return m_view; }
    /// Hands the caller of `ReadPixels` one reference to a new texture of the premultiplied RGBA rows. False when none
    /// can be made.
    static bool HandOverPicture(int width, int height, const void* rows, int pitch, Texture** texture);

private:
    /// The back-end's own device class, which each back-end names beside it.
    static const std::type_info& GetDeviceType();

    View m_view;
};

} // namespace lumora::zandel::backend
