// The freezes and snapshots that timelines ask for.

#include "PendingRendering.h"
#include "SoftwareDevice.h"

namespace lumora::zandel::software {

using namespace backend;

void SoftwareDevice::ProcessPendingRendering(PendingRenderingMode::Enum)
{
    for (const Ref<Timeline>& timeline : *Timeline::GetPendingFrozenTimelines()) {
        if (timeline)
            timeline->SetFrozenSnapshotDrawn(true);
    }
    Timeline::ClearPendingFrozenTimelines();

    // Drops the snapshots that nobody but this list still holds, together with their memory
    // claims. This comes before new ones are served, so that they can use what is freed.
    std::erase_if(m_snapshots, [](const Snapshot& snapshot) { return snapshot.texture->IsUnique(); });
    ServeSnapshots([this](Timeline& timeline, const RectangleT<int>& area, float scale) {
        return TakeSnapshot(timeline, area, scale);
    });
}

Ref<Texture> SoftwareDevice::TakeSnapshot(Timeline& timeline, const RectangleT<int>& area, float scale)
{
    const SizeT<int> size = GetSnapshotSize(area, scale);
    Surface surface;
    MemoryClaim claim;
    Matrix4 worldToPixels;
    // The side is checked before the product is formed, and the memory is claimed before the
    // surface is allocated. Any failure returns an empty reference while the device is still
    // untouched.
    if (std::max(size.width, size.height) > MaxSnapshotSide ||
        !claim.Resize(sizeof(Pixel) * size.width * size.height) || !surface.Resize(size) ||
        !GetSnapshotView(timeline, area, scale, worldToPixels))
        return {};

    View view;
    view.SetWorldToPixels(worldToPixels);
    // The device draws into the temporary surface with its own renderer. The pixels must be read
    // before the swaps are undone, and nothing may return in between.
    std::swap(m_renderer.GetSurface(), surface);
    std::swap(GetView(), view);
    DrawOverWholeSurface(*this, timeline, size);
    Texture* texture = nullptr;
    ReadPixels({0, 0, size.width, size.height}, &texture, ReadPixelsMode::Default);
    std::swap(GetView(), view);
    std::swap(m_renderer.GetSurface(), surface);
    if (texture)
        m_snapshots.push_back({texture, std::move(claim)});
    return Ref<Texture>(texture, false);
}

} // namespace lumora::zandel::software
