#pragma once

#include "Renderer.h"
#include "Submit.h"

#include <lumora/foundation/core/MemoryClaim.h>
#include <lumora/render/device/GraphicsDevice.h>

namespace lumora::zandel::software {

/// The device of a desktop: it draws into memory, from where `ReadPixels` takes the picture. It has no window, and
/// keeps 8-bit RGBA whichever format it is given. Render thread only.
class SoftwareDevice final : public GraphicsDevice {
public:
    bool Initialize(void* window, DeviceFormat::Enum format, const SizeT<int>& size, unsigned flags,
                    const String& cachePath) override;
    bool ResetSize(const SizeT<int>& size) override;
    unsigned GetMaxVertexUniformVectors() override { return UniformVectors; }
    void Clear() override;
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

    void EnableBatching(bool enable) override { m_batchingEnabled = enable; }
    /// Carries out the pending freezes and snapshots, so a host need not ask for that.
    void Present() override;
    /// A snapshot shows the timeline in its own space, over nothing. Its callback gets no texture when the area is
    /// empty or too large, or the timeline is scaled to nothing.
    void ProcessPendingRendering(PendingRenderingMode::Enum mode) override;
    /// The caller gets one reference to a new RGBA texture, top row first. False unless `area` lies on the surface.
    bool ReadPixels(const RectangleT<int>& area, Texture** texture, ReadPixelsMode::Enum mode) override;
    void DrawMask(Mask* mask, DrawParams& params, MaskDrawType::Enum type) override;

    /// What `Submit` does on this device.
    void Draw(const Geometry& geometry, MaterialProperty& material, const DrawParams& params);

private:
    static constexpr unsigned UniformVectors = 256;

    struct Snapshot {
        Ref<Texture> texture;
        MemoryClaim claim;
    };

    void NoticeNewScene();
    RasterState GetRasterState(const DrawParams& params) const;
    Ref<Texture> TakeSnapshot(Timeline& timeline, const RectangleT<int>& area, float scale);

    Renderer m_renderer;
    View m_view;
    /// Those that somebody may still hold.
    std::vector<Snapshot> m_snapshots;
};

} // namespace lumora::zandel::software
