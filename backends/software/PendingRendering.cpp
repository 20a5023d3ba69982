// The freezes and snapshots that timelines ask for.

#include "SoftwareDevice.h"

#include <lumora/foundation/math/Saturate.h>
#include <lumora/scene/timeline/Timeline.h>

namespace lumora::zandel::software {
namespace {

constexpr int MaxSnapshotSide = 4096;

int GetScaledLength(int from, int to, float scale)
{
    return SaturateCast<int>((double(to) - from) * scale + 0.5);
}

} // namespace

void SoftwareDevice::ProcessPendingRendering(PendingRenderingMode::Enum)
{
    for (const Ref<Timeline>& timeline : *Timeline::GetPendingFrozenTimelines()) {
        if (timeline)
            timeline->SetFrozenSnapshotDrawn(true);
    }
    Timeline::ClearPendingFrozenTimelines();

    std::erase_if(m_snapshots, [](const Snapshot& snapshot) { return snapshot.texture->IsUnique(); });

    // A callback may add and remove requests. Those that it adds wait for the next frame.
    const List<Timeline::SnapshotRequestInfo>& requests = *Timeline::GetPendingSnapshotTimelines();
    for (unsigned left = requests.GetCount(); left > 0 && !requests.IsEmpty(); --left) {
        Timeline::SnapshotRequestInfo request = requests[0];
        const Ref<Texture> snapshot = TakeSnapshot(*request.timeline, request.rectangle, request.scale);
        if (request.callback)
            request.callback(snapshot);
        Timeline::RemovePendingSnapshotTimeline(request.timeline);
    }
}

Ref<Texture> SoftwareDevice::TakeSnapshot(Timeline& timeline, const RectangleT<int>& area, float scale)
{
    const SizeT<int> size(GetScaledLength(area.left, area.right, scale), GetScaledLength(area.top, area.bottom, scale));
    Surface surface;
    MemoryClaim claim;
    Matrix4 toPixels;
    if (std::max(size.width, size.height) > MaxSnapshotSide ||
        !claim.Resize(sizeof(Pixel) * size.width * size.height) || !surface.Resize(size) ||
        !timeline.GetWorldMatrix().GetInverse(toPixels))
        return {};

    toPixels.SetTranslation(toPixels.GetTranslation() - Vector3(float(area.left), float(area.top), 0.0f));
    View view;
    view.SetWorldToPixels(Matrix4Multiply(toPixels, Matrix4::FromScale({scale, scale, 1.0f})));

    std::swap(m_renderer.GetSurface(), surface);
    std::swap(m_view, view);
    DrawOverWholeSurface(timeline);
    Texture* texture = nullptr;
    ReadPixels({0, 0, size.width, size.height}, &texture, ReadPixelsMode::Default);
    std::swap(m_view, view);
    std::swap(m_renderer.GetSurface(), surface);
    if (texture)
        m_snapshots.push_back({texture, std::move(claim)});
    return Ref<Texture>(texture, false);
}

void SoftwareDevice::DrawOverWholeSurface(Timeline& timeline)
{
    const RectangleT<int> viewport = GetViewport();
    const bool wasLocked = IsViewportLocked();
    SetViewport(0, 0, m_renderer.GetSurface().GetSize().width, m_renderer.GetSurface().GetSize().height);
    SetViewportLocked(true);

    BeginScene();
    // The device passes over a hidden timeline, but one that waits for its snapshot keeps its children up to date.
    if (timeline.RenderEnabled())
        DrawSetup(&timeline);
    else
        timeline.DrawSetup(*this);
    EndScene(false);
    // What was queued points into a timeline that may not live on.
    BeginScene();

    SetViewportLocked(wasLocked);
    SetViewport(viewport);
}

} // namespace lumora::zandel::software
