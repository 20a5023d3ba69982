// The freezes and snapshots that timelines ask for.

#include "PendingRendering.h"
#include "GlesDevice.h"
#include "OffscreenTarget.h"

namespace lumora::zandel::gles20 {

void GlesDevice::ProcessPendingRendering(PendingRenderingMode::Enum)
{
    for (const Ref<Timeline>& timeline : *Timeline::GetPendingFrozenTimelines()) {
        if (timeline)
            timeline->SetFrozenSnapshotDrawn(true);
    }
    Timeline::ClearPendingFrozenTimelines();

    ServeSnapshots([this](Timeline& timeline, const RectangleT<int>& area, float scale) {
        return TakeSnapshot(timeline, area, scale);
    });
}

Ref<Texture> GlesDevice::TakeSnapshot(Timeline& timeline, const RectangleT<int>& area, float scale)
{
    const SizeT<int> size = GetSnapshotSize(area, scale);
    Matrix4 worldToPixels;
    if (size.width <= 0 || size.height <= 0 || std::max(size.width, size.height) > MaxSnapshotSide ||
        !GetSnapshotView(timeline, area, scale, worldToPixels))
        return {};

    const Target outer = m_target;
    const uint8_t outerMasks = m_maskLevel;
    OffscreenTarget offscreen(m_state, size, false);
    Texture* texture = nullptr;
    if (offscreen.IsComplete()) {
        UseTarget({offscreen.GetFramebuffer(), size});
        m_state.SetClearColor({});
        ClearTarget(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        View view;
        view.SetWorldToPixels(worldToPixels);
        std::swap(m_view, view);
        DrawOverWholeSurface(*this, timeline, size);
        ReadPixels({0, 0, size.width, size.height}, &texture, ReadPixelsMode::Default);
        std::swap(m_view, view);
    }
    UseTarget(outer);
    m_maskLevel = outerMasks;
    return Ref<Texture>(texture, false);
}

} // namespace lumora::zandel::gles20
