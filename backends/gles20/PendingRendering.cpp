// The freezes and snapshots that timelines ask for.

#include "PendingRendering.h"

#include "Freezing.h"
#include "GlesDevice.h"
#include "OffscreenTarget.h"
#include <cmath>

namespace lumora::zandel::gles20 {

using namespace backend;

void GlesDevice::ProcessPendingRendering(PendingRenderingMode::Enum)
{
    UseContext();
    m_renderer.Flush();
    // Most were drawn in their update, after their children's. The list is the process's: another device's freeze is
    // left to that device, which draws it in its next update.
    for (const Ref<Timeline>& timeline : *Timeline::GetPendingFrozenTimelines()) {
        // Null also for a static framebuffer of another kind. Such a timeline does not count as
        // held elsewhere, so `DrawPicture` marks it as drawn without drawing it.
        const auto* framebuffer =
            timeline ? dynamic_cast<const GlesFramebuffer*>(timeline->GetStaticFramebuffer().Get()) : nullptr;
        if (timeline && !timeline->IsFrozenSnapshotDrawn() &&
            !(framebuffer && framebuffer->IsHeldElsewhere(*m_context)))
            DrawPicture(*timeline);
    }
    // Those skipped for another device leave the list too, with their drawn flag still unset.
    Timeline::ClearPendingFrozenTimelines();

    ServeSnapshots([this](Timeline& timeline, const RectangleT<int>& area, float scale) {
        return TakeSnapshot(timeline, area, scale);
    });
}

void GlesDevice::DrawPicture(Timeline& timeline)
{
    UseContext();
    m_renderer.Flush();
    if (auto* framebuffer = dynamic_cast<GlesFramebuffer*>(timeline.GetStaticFramebuffer().Get()))
        DrawFrozen(timeline, *framebuffer);
    // Set even when nothing could be drawn, for want of a framebuffer, a target or an area, so
    // that the loop above does not try again.
    timeline.SetFrozenSnapshotDrawn(true);
}

void GlesDevice::DrawFrozen(Timeline& timeline, GlesFramebuffer& framebuffer)
{
    const Vector3 layout = timeline.GetEffectiveLayoutSize();
    framebuffer.Follow(layout, timeline.GetFreezeScale());
    const OffscreenTarget* target = framebuffer.PrepareTarget(*m_context);
    const SizeT<int> size(static_cast<int>(framebuffer.GetWidth()), static_cast<int>(framebuffer.GetHeight()));
    const RectangleT<int> area(0, 0, static_cast<int>(std::lround(layout.x)), static_cast<int>(std::lround(layout.y)));
    // An area that rounds to 0 would make the scale below divide by 0.
    if (!target || area.GetWidth() <= 0 || area.GetHeight() <= 0)
        return;

    // The picture covers the layout: at the freeze scale, or at what a pooled framebuffer of nearly that size gives.
    const Vector2 scale(float(size.width) / float(area.GetWidth()), float(size.height) / float(area.GetHeight()));
    const Target outer = m_target;
    const uint8_t outerMasks = m_maskLevel;
    DrawInto({target->GetFramebuffer(), size}, timeline, area, scale);
    UseTarget(outer);
    m_maskLevel = outerMasks;
}

// Puts the view back but leaves the target in use: the callers save and restore that, with the
// mask level. When the view cannot be had, it returns before anything is switched or cleared.
bool GlesDevice::DrawInto(const Target& target, Timeline& timeline, const RectangleT<int>& area, const Vector2& scale)
{
    Matrix4 worldToPixels;
    if (!GetSnapshotView(timeline, area, 1.0f, worldToPixels))
        return false;
    // The view takes a single scale, so it is asked for at 1 and each axis is scaled afterwards. A
    // layout of 101 x 50 in a framebuffer of 51 x 25 takes about 0.505 across and 0.5 down.
    worldToPixels = Matrix4Multiply(worldToPixels, Matrix4::FromScale({scale.x, scale.y, 1.0f}));

    UseTarget(target);
    GetState().SetClearColor({});
    ClearTarget(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    View view;
    view.SetWorldToPixels(worldToPixels);
    std::swap(GetView(), view);
    DrawOverWholeSurface(*this, timeline, target.size);
    std::swap(GetView(), view);
    return true;
}

Ref<Texture> GlesDevice::TakeSnapshot(Timeline& timeline, const RectangleT<int>& area, float scale)
{
    const SizeT<int> size = GetSnapshotSize(area, scale);
    if (size.width <= 0 || size.height <= 0 || std::max(size.width, size.height) > MaxSnapshotSide)
        return {};

    const Target outer = m_target;
    const uint8_t outerMasks = m_maskLevel;
    Texture* texture = nullptr;
    {
        // The pixels are read inside the block, while the target still exists, and it is gone
        // before the outer one is used again. An incomplete target or a failed view leaves
        // `texture` null, and the state is restored all the same.
        const OffscreenTarget offscreen(*m_context, size, false);
        if (offscreen.IsComplete() && DrawInto({offscreen.GetFramebuffer(), size}, timeline, area, {scale, scale}))
            ReadPixels({0, 0, size.width, size.height}, &texture, ReadPixelsMode::Default);
    }
    UseTarget(outer);
    m_maskLevel = outerMasks;
    return Ref<Texture>(texture, false);
}

} // namespace lumora::zandel::gles20
