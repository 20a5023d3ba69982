// The freezes and snapshots that timelines ask for.

#include "PendingRendering.h"

#include "Freezing.h"
#include "GlesDevice.h"
#include "OffscreenTarget.h"
#include <cmath>

namespace lumora::zandel::gles20 {

void GlesDevice::ProcessPendingRendering(PendingRenderingMode::Enum)
{
    UseContext();
    m_renderer.Flush();
    for (const Ref<Timeline>& timeline : *Timeline::GetPendingFrozenTimelines()) {
        if (!timeline)
            continue;
        if (auto* framebuffer = dynamic_cast<GlesFramebuffer*>(timeline->GetStaticFramebuffer().Get()))
            DrawFrozen(*timeline, *framebuffer);
        timeline->SetFrozenSnapshotDrawn(true);
    }
    Timeline::ClearPendingFrozenTimelines();

    ServeSnapshots([this](Timeline& timeline, const RectangleT<int>& area, float scale) {
        return TakeSnapshot(timeline, area, scale);
    });
}

void GlesDevice::DrawFrozen(Timeline& timeline, GlesFramebuffer& framebuffer)
{
    const OffscreenTarget* target = framebuffer.PrepareTarget(*m_context);
    const SizeT<int> size(static_cast<int>(framebuffer.GetWidth()), static_cast<int>(framebuffer.GetHeight()));
    const Vector3 layout = timeline.GetEffectiveLayoutSize();
    const RectangleT<int> area(0, 0, static_cast<int>(std::lround(layout.x)), static_cast<int>(std::lround(layout.y)));
    if (!target)
        return;

    const Target outer = m_target;
    const uint8_t outerMasks = m_maskLevel;
    DrawInto({target->GetFramebuffer(), size}, timeline, area, timeline.GetFreezeScale());
    framebuffer.SetDrawnOpacity(timeline.GetOpacity());
    UseTarget(outer);
    m_maskLevel = outerMasks;
}

bool GlesDevice::DrawInto(const Target& target, Timeline& timeline, const RectangleT<int>& area, float scale)
{
    Matrix4 worldToPixels;
    if (!GetSnapshotView(timeline, area, scale, worldToPixels))
        return false;

    UseTarget(target);
    GetState().SetClearColor({});
    ClearTarget(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    View view;
    view.SetWorldToPixels(worldToPixels);
    std::swap(m_view, view);
    DrawOverWholeSurface(*this, timeline, target.size);
    std::swap(m_view, view);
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
        const OffscreenTarget offscreen(*m_context, size, false);
        if (offscreen.IsComplete() && DrawInto({offscreen.GetFramebuffer(), size}, timeline, area, scale))
            ReadPixels({0, 0, size.width, size.height}, &texture, ReadPixelsMode::Default);
    }
    UseTarget(outer);
    m_maskLevel = outerMasks;
    return Ref<Texture>(texture, false);
}

} // namespace lumora::zandel::gles20
