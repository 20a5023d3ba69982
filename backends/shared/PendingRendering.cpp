/*
 * Serves the snapshots that timelines have requested, and supplies the size, the matrix and the
 * drawing for taking one. ServeSnapshots passes each request to the given function and the result
 * to the request's callback. GetSnapshotSize and GetSnapshotView belong together and need the same
 * area and scale.
 */
#include "PendingRendering.h"

#include <lumora/foundation/math/Saturate.h>

namespace lumora::zandel::backend {
namespace {

int GetScaledLength(int from, int to, float scale)
{
    // The difference is taken in double, since that of two distant ints can overflow. Adding 0.5
    // rounds to the nearest: 0 to 5 at a scale of 0.5 gives 3.
    return SaturateCast<int>((double(to) - from) * scale + 0.5);
}

} // namespace

void ServeSnapshots(const SnapshotTaker& takeSnapshot)
{
    const List<Timeline::SnapshotRequestInfo>& requests = *Timeline::GetPendingSnapshotTimelines();
    // The count is fixed before the first callback, and the list is tested again because a
    // callback may have emptied it.
    for (unsigned left = requests.GetCount(); left > 0 && !requests.IsEmpty(); --left) {
        // This is a copy, as the callback may change the list.
        Timeline::SnapshotRequestInfo request = requests[0];
        const Ref<Texture> snapshot = takeSnapshot(*request.timeline, request.rectangle, request.scale);
        if (request.callback)
            request.callback(snapshot);
        Timeline::RemovePendingSnapshotTimeline(request.timeline);
    }
}

SizeT<int> GetSnapshotSize(const RectangleT<int>& area, float scale)
{
    return {GetScaledLength(area.left, area.right, scale), GetScaledLength(area.top, area.bottom, scale)};
}

bool GetSnapshotView(const Timeline& timeline, const RectangleT<int>& area, float scale, Matrix4& worldToPixels)
{
    Matrix4 toPixels;
    if (!timeline.GetWorldMatrix().GetInverse(toPixels))
        return false;

    // The area's corner must land on pixel 0, 0 before the scale is applied.
    toPixels.SetTranslation(toPixels.GetTranslation() - Vector3(float(area.left), float(area.top), 0.0f));
    worldToPixels = Matrix4Multiply(toPixels, Matrix4::FromScale({scale, scale, 1.0f}));
    return true;
}

void DrawOverWholeSurface(GraphicsDevice& device, Timeline& timeline, const SizeT<int>& size)
{
    const RectangleT<int> viewport = device.GetViewport();
    const bool wasLocked = device.IsViewportLocked();
    device.SetViewport(0, 0, size.width, size.height);
    device.SetViewportLocked(true);

    device.BeginScene();
    // The device passes over a hidden timeline, but one that waits for its snapshot keeps its children up to date.
    if (timeline.RenderEnabled())
        device.DrawSetup(&timeline);
    else
        timeline.DrawSetup(device);
    device.EndScene(false);
    // What was queued points into a timeline that may not live on.
    device.BeginScene();

    device.SetViewportLocked(wasLocked);
    device.SetViewport(viewport);
}

} // namespace lumora::zandel::backend
