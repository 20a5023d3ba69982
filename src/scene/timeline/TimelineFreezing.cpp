// The requests to draw a timeline into a framebuffer or a texture, which the back-end carries out between frames.

#include <lumora/scene/timeline/Timeline.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/foundation/threading/Event.h>
#include <lumora/render/device/Framebuffer.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/content/Host.h>

namespace lumora::zandel {

namespace {

// What a back-end knows the framebuffer of a frozen timeline by.
constexpr uint32_t FreezeTargetType = 3;
constexpr uint32_t FreezeTargetFormat = 6;

/// Takes an element out of the list before it dies, since the timeline that dies with it may come back to the list.
template <class T>
T TakeAt(List<T>& list, unsigned index)
{
    T element = std::move(list[index]);
    list.RemoveAt(index);
    return element;
}

// Takes one element at a time from the end and asks for the count again on each round, so an
// element that is added while another one dies is removed too.
template <class T>
void ClearFromLast(List<T>& list)
{
    while (!list.IsEmpty())
        TakeAt(list, list.GetCount() - 1);
    list.Clear();
}

} // namespace

// Never destroyed: timelines that die at exit still use them.
List<Ref<Timeline>>& Timeline::s_pendingFrozenTimelines = *new List<Ref<Timeline>>;
// Reset by FlagForPendingFreeze when a frozen draw is wanted and signalled by
// ClearPendingFrozenTimelines; WaitForFrozenTimelineProcessing waits on it.
Event& Timeline::s_frozenTimelinesProcessed = *new Event(String(), true, true);
List<Timeline::SnapshotRequestInfo>& Timeline::s_pendingSnapshotTimelines = *new List<SnapshotRequestInfo>;

// Only records the wish: the framebuffer is obtained by UpdateFreeze in the next update, which
// sees a frozen timeline whose snapshot is not drawn. A second call without a Thaw in between is
// refused, so it cannot change the scale.
void Timeline::Freeze(RealFloat scale)
{
    if (IsFrozen())
        return DebugTrace(TraceLevel::Warning, "Timeline[%s] has been frozen, reject freeze call\n", Name.GetValue());

    // A framebuffer that does not match the layout size at this scale is handed back. One that
    // matches is kept for the new freeze.
    if (!FramebufferManager::MatchFrameForTargetSize(m_staticFramebuffer, GetEffectiveLayoutSize(), scale)) {
        m_freezeScale = scale;
        FramebufferManager::Instance()->Recyle(m_staticFramebuffer);
    } else if (scale > 1.0f) {
        m_freezeScale = 1.0f;
    }

    m_frozen = true;
    RequestFrozenDraw();
}

// Asks for a fresh picture of a timeline that stays frozen. On one that is not frozen, the next
// UpdateFreeze queues nothing.
void Timeline::PulseFreeze()
{
    m_frozenSnapshotDrawn = false;
    RequestFrozenDraw();
}

// Forces one update of the timeline, its ancestors and the timelines below it, because
// UpdateChildren would otherwise stop at one that is hidden, suspended or already drawn.
// UpdateChildren clears each flag when it gets there.
void Timeline::RequestFrozenDraw()
{
    FlagForPendingFreeze();
    m_forceUpdate = true;
    ForceParentUpdate();
    ForceChildrenUpdate();
    Dirty::SetDirty();
}

// Leaves the framebuffer in place, so that a later Freeze with a matching size can use it again;
// ReleaseFreezeResources is what gives it up.
void Timeline::Thaw()
{
    m_frozen = m_frozenSnapshotDrawn = false;
    Dirty::SetDirty();
}

// Runs in each update until the snapshot is drawn, so it has to cope with a framebuffer it already
// has and with a timeline that is already queued.
void Timeline::PrepareFreeze()
{
    if (!m_staticFramebuffer) {
        const Vector3 size = GetEffectiveLayoutSize();
        // The pixel size is the layout size times the scale: 200 by 100 at a scale of 0.5 asks for
        // 100 by 50.
        const Framebuffer::InitParams params{SaturateCast<uint32_t>(size.x * m_freezeScale),
                                             SaturateCast<uint32_t>(size.y * m_freezeScale), FreezeTargetType,
                                             FreezeTargetFormat};
        m_staticFramebuffer = FramebufferManager::Instance()->Obtain(size, m_freezeScale, params);
    }
    if (!m_staticFramebuffer) {
        Trace(TraceLevel::Error, "Unable to create framebuffer for %s timeline\n", Name.GetValue());
        // Without this the timeline would still count as frozen, and each further update would try
        // and fail again.
        Thaw();
    }

    if (s_pendingFrozenTimelines.IndexOf(this) < 0)
        s_pendingFrozenTimelines.Add(m_staticFramebuffer ? this : nullptr);
}

// If the pending list holds the last reference, the timeline dies at the end of the TakeAt
// statement, so no member may be used after it.
void Timeline::ReleaseFreezeResources()
{
    FramebufferManager::Instance()->Recyle(m_staticFramebuffer);
    if (const int index = s_pendingFrozenTimelines.IndexOf(this); index >= 0)
        TakeAt(s_pendingFrozenTimelines, index);
}

void Timeline::FlagForPendingFreeze()
{
    s_frozenTimelinesProcessed.Reset();
}

// Signals after the list is emptied, so a waiter that wakes up does not find the old requests
// still queued.
void Timeline::ClearPendingFrozenTimelines()
{
    ClearFromLast(s_pendingFrozenTimelines);
    s_frozenTimelinesProcessed.Signal();
}

// Returns false when the time runs out first; the requests stay queued in that case.
bool Timeline::WaitForFrozenTimelineProcessing(unsigned int milliseconds)
{
    const bool processed = s_frozenTimelinesProcessed.Wait(milliseconds);
    if (!processed)
        DebugTrace(TraceLevel::Debug, "Wait for frozen timeline processed timeout: %u\n", milliseconds);
    return processed;
}

// Does not look for an earlier request, so one timeline can be listed several times, for instance
// with different callbacks. A null timeline is ignored.
void Timeline::AddPendingSnapshotTimeline(const Ref<Timeline>& timeline, const SnapshotCallback& callback,
                                          const RectangleT<int>& rectangle, const RealFloat& scale,
                                          ReadPixelsMode::Enum mode)
{
    if (!timeline)
        return;

    // Makes IsNeedForceUpdate answer true, so the children are updated for the snapshot even if
    // the timeline is hidden or suspended.
    timeline->m_snapshotPending = true;
    s_pendingSnapshotTimelines.Add({timeline, callback, rectangle, scale, mode});
}

void Timeline::RemovePendingSnapshotTimeline(Ref<Timeline>& timeline)
{
    if (const int index = FindSnapshotRequest(timeline.Get()); index >= 0) {
        // Has to come before the removal, which may empty `timeline` if that refers to the list's
        // own entry.
        timeline->m_snapshotPending = false;
        TakeAt(s_pendingSnapshotTimelines, index);
    }
}

void Timeline::ClearPendingSnapshotTimelines()
{
    ClearFromLast(s_pendingSnapshotTimelines);
}

// Gives the first of several requests for the timeline, and -1 for a null one, since the loop
// condition then fails at once.
int Timeline::FindSnapshotRequest(const Timeline* timeline)
{
    for (unsigned i = 0; timeline && i < s_pendingSnapshotTimelines.GetCount(); ++i) {
        if (s_pendingSnapshotTimelines[i].timeline == timeline)
            return static_cast<int>(i);
    }
    return -1;
}

void Timeline::CancelSnapshots(const SnapshotCallback& callback)
{
    // Keeps the timelines alive until the loop is over, so that none dies and changes the list
    // while it is being walked.
    List<Ref<Timeline>> cancelled;
    // Walks from last to first, because a removal shifts only the entries behind it, which have
    // been looked at already.
    for (unsigned i = s_pendingSnapshotTimelines.GetCount(); i-- > 0;) {
        if (s_pendingSnapshotTimelines[i].callback.IsEqual(callback))
            cancelled.Add(TakeAt(s_pendingSnapshotTimelines, i).timeline);
    }
    // Worked out once all matches are gone: a timeline listed with callbacks A and B stays pending
    // when only A is cancelled.
    for (const Ref<Timeline>& timeline : cancelled)
        timeline->m_snapshotPending = FindSnapshotRequest(timeline.Get()) >= 0;
}

} // namespace lumora::zandel
