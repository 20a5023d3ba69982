#pragma once

#include "BackendDevice.h"
#include "Renderer.h"

#include <lumora/foundation/core/MemoryClaim.h>

namespace lumora::zandel::software {

/// The device of a desktop: it draws into memory, from where `ReadPixels` takes the picture. It has no window, and
/// keeps 8-bit RGBA whichever format it is given. Render thread only.
class SoftwareDevice final : public backend::BackendDevice {
public:
    bool Initialize(void* window, DeviceFormat::Enum format, const SizeT<int>& size, unsigned flags,
                    const String& cachePath) override;
    bool ResetSize(const SizeT<int>& size) override;
    unsigned GetMaxVertexUniformVectors() override { return UniformVectors; }
    void Clear() override;

    void EnableBatching(bool enable) override { m_batchingEnabled = enable; }
    /// Carries out the pending freezes and snapshots, so a host need not ask for that.
    void Present() override;
    /// A snapshot shows the timeline in its own space, over nothing. Its callback gets no texture when the area is
    /// empty or too large, or the timeline is scaled to nothing.
    void ProcessPendingRendering(PendingRenderingMode::Enum mode) override;
    /// The caller gets one reference to a new RGBA texture, top row first. False unless `area` lies on the surface.
    bool ReadPixels(const RectangleT<int>& area, Texture** texture, ReadPixelsMode::Enum mode) override;
    void DrawMask(Mask* mask, DrawParams& params, MaskDrawType::Enum type) override;

    void Draw(const backend::Geometry& geometry, MaterialProperty& material, const DrawParams& params) override;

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
    /// Those that somebody may still hold.
    std::vector<Snapshot> m_snapshots;
};

} // namespace lumora::zandel::software
