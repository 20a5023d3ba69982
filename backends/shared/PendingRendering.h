#pragma once

#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/timeline/Timeline.h>

#include <functional>

namespace lumora::zandel::backend {

/// Draws the snapshot of a timeline's area at a scale; null when it cannot be had.
using SnapshotTaker = std::function<Ref<Texture>(Timeline& timeline, const RectangleT<int>& area, float scale)>;

/// The largest side of a snapshot.
constexpr int MaxSnapshotSide = 4096;

/// Takes the snapshots that timelines asked for and calls their callbacks. A callback may add and remove requests:
/// those that it adds wait for the next frame.
void ServeSnapshots(const SnapshotTaker& takeSnapshot);

/// How large the snapshot of that area is; either side may be out of bounds.
SizeT<int> GetSnapshotSize(const RectangleT<int>& area, float scale);

/// What takes the world to a snapshot's pixels: the timeline's own space, from the area's corner on, at that scale.
/// False when the timeline is scaled to nothing.
bool GetSnapshotView(const Timeline& timeline, const RectangleT<int>& area, float scale, Matrix4& worldToPixels);

/// Draws the timeline alone over the whole of the device's current surface, of that size, and leaves the device's
/// viewport and draw lists as they were.
void DrawOverWholeSurface(GraphicsDevice& device, Timeline& timeline, const SizeT<int>& size);

} // namespace lumora::zandel::backend
