// The update pass: the engine's main loop.

#include <lumora/scene/timeline/Timeline.h>

#include "scene/nodes/Lookahead.h"

#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/effects/Effect.h>
#include <lumora/scene/nodes/Light.h>

namespace lumora::zandel {

namespace {

using Entry = TreeNode<Node*>;

/// The entry that is updated after `entry`, or null when `root` is done with. Leaves the transform of that entry's
/// layer parent on top of the device's stack.
Entry* StepThroughLayers(Entry* entry, const Entry* root, GraphicsDevice& device)
{
    // Layer children come right after their parent, with the parent's world matrix pushed for
    // them.
    if (entry->firstChild) {
        device.PushTransformMatrix(entry->value->GetWorldMatrix());
        return entry->firstChild;
    }

    // Climbs from a finished entry to the nearest one with a sibling left, which shares the matrix
    // on top of the stack. Siblings of `root` are not followed; UpdateTree walks those as roots of
    // their own.
    for (; entry != root; entry = entry->parent) {
        if (entry->nextSibling)
            return entry->nextSibling;
        // Undoes the push made on entering the parent, whose last child is now done. For a root
        // with children A and B that is one push before A and one pop after B.
        device.PopTransformMatrix();
    }
    return nullptr;
}

/// Calls `function` with every timeline that is reached from `timeline` through timelines only.
template <class Function>
void ForEachTimelineBelow(const Timeline& timeline, Function function)
{
    // A timeline is handed over before those below it. Nodes of other kinds are not searched, so a
    // timeline beneath one is not reached.
    for (Node* child : timeline.GetChildren()) {
        if (child->Is(NodeKind::Timeline)) {
            function(static_cast<Timeline&>(*child));
            ForEachTimelineBelow(static_cast<Timeline&>(*child), function);
        }
    }
}

} // namespace

void Timeline::Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous)
{
    // Switched off first, so that each early return leaves the timeline undrawn; AdvanceProperties
    // switches it on again.
    SetRenderEnabled(false);
    if (!Enabled || !InDuration(frame))
        return;

    const RealFloat localFrame = ToLocalFrame(frame);
    // A timeline follows its parent's frame only if both sides are synchronous; otherwise its own
    // clock runs. Following parent frame 25 with InFrame 10 and TimelineInFrame 5 gives frame 20.
    if (!synchronous || !Synchronous)
        AdvanceClock(elapsed, 0.0f, Duration.GetValue());
    else if (InFrame.GetValue() != Unlimited)
        SetFrame(frame - InFrame.GetValue() + TimelineInFrame.GetValue());

    // Comes before UpdateChildren, which reads the opacity that is brought up to date here.
    AdvanceProperties(elapsed, localFrame);
    // Must run before UpdateChildren too, since a timeline that has thawed loses its drawn mark
    // here and its children move again in the same pass.
    UpdateFreeze();
    InternalUpdate(device, elapsed, localFrame, synchronous);
    UpdateChildren(device, elapsed, GetFrame(), synchronous);
}

// Runs the timeline on its own clock without asking InDuration or UpdateFreeze, and has everything
// below follow it.
void Timeline::UpdateSynchronous(GraphicsDevice& device, const RealFloat& elapsed)
{
    SetRenderEnabled(false);
    if (!Enabled)
        return;

    const float start = TimelineInFrame.GetValue();
    // The last frame is included, hence the minus one: start 0 and a length of 100 play frames 0
    // to 99.
    AdvanceClock(elapsed, start, start + TimelineDuration.GetValue() - 1.0f);
    AdvanceProperties(elapsed, GetFrame());
    InternalUpdate(device, elapsed, GetFrame(), true);
    UpdateChildren(device, elapsed, GetFrame(), true);
}

void Timeline::AdvanceProperties(const RealFloat& elapsed, const RealFloat& frame)
{
    Opacity.Update(elapsed, frame);
    m_propertyList.Update(elapsed, frame);
    SetRenderEnabled(true);
}

void Timeline::UpdateFreeze()
{
    if (!IsFrozen()) {
        m_frozenSnapshotDrawn = false;
    } else if (!m_frozenSnapshotDrawn) {
        // The event may have been signalled since the draw was requested, so it is reset again
        // before the timeline is queued; otherwise a waiter could pass on the old signal.
        FlagForPendingFreeze();
        PrepareFreeze();
    }
}

void Timeline::UpdateChildren(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                              bool synchronous)
{
    const bool wasSkipped = std::exchange(m_childrenUpdateSkipped, false);
    // Compares with the visibility and opacity of the last pass, so it has to be asked before the
    // next lines overwrite them and clear the request.
    const bool force = IsNeedForceUpdate();
    m_wasVisible = Visible;
    m_lastOpacity = GetOpacity();
    m_forceUpdate = false;

    const bool active = force || (m_wasVisible && m_lastOpacity != 0.0f && !m_suspendChildrenUpdate);
    // Deferred requests wait while the children are inactive, and are replayed before the update
    // tree is walked.
    if (active && (m_rebuildPending || m_hasDeferredRequests))
        ReplayDeferredRequests();

    if (!active || (m_frozenSnapshotDrawn && !force)) {
        m_childrenUpdateSkipped = true;
        // The timelines below are told only when skipping begins. Each one clears its own mark
        // when it is updated again.
        if (!wasSkipped)
            IterateChildrenUpdateSkipped(true);
        return;
    }

    // What is pushed here applies to the whole subtree. Each push needs its pop below, so there
    // must be no return in between.
    device.PushTransformMatrix(GetWorldMatrix());
    device.NameTransformMatrix(GetWorldMatrix(), m_worldStamp.Get());
    device.PushOpacity(GetOpacity());
    PushLights(device);
    PushEffects(device);
    UpdateTree(m_updateTree.roots, device, elapsed, frame, synchronous);
    device.PopTransformMatrix();
    device.PopOpacity();
    PopLights(device);
    PopEffects(device);
}

// Walks each root and its layer children in turn. The next step is read from the entry after its
// Update has returned, so an entry must outlive its own update.
void Timeline::UpdateTree(List<TreeNode<Node*>*>& entries, GraphicsDevice& device, const RealFloat& elapsed,
                          const RealFloat& frame, bool synchronous)
{
    // The old value is put back at the end, so a nested call does not end the outer pass early.
    const bool wasInPass = std::exchange(m_inUpdatePass, true);
    const bool lookAhead = Lookahead::IsWorthwhile(m_children);
    // Counts across all roots, not afresh for each.
    unsigned updated = 0;
    for (Entry* root : entries) {
        for (Entry* entry = root; entry; entry = StepThroughLayers(entry, root, device)) {
            if (lookAhead)
                Lookahead::BeforeUpdate(m_children, updated++, frame);
            entry->value->Update(device, elapsed, frame, synchronous);
        }
    }
    m_inUpdatePass = wasInPass;
}

// Opacity going from 0.4 to 0 forces one pass; after it m_lastOpacity is 0 as well, and the
// timeline can be skipped.
bool Timeline::IsNeedForceUpdate() const
{
    // A timeline that has just vanished updates its children once more, so that they notice.
    const bool vanished = (m_wasVisible && !Visible) || (m_lastOpacity > 0.0f && GetOpacity() == 0.0f);
    return vanished || m_snapshotPending || m_forceUpdate;
}

// Marks only the timelines below; UpdateChildren sets the mark of this one itself.
void Timeline::IterateChildrenUpdateSkipped(bool skipped)
{
    ForEachTimelineBelow(*this, [skipped](Timeline& timeline) { timeline.m_childrenUpdateSkipped = skipped; });
}

void Timeline::ForceChildrenUpdate()
{
    ForEachTimelineBelow(*this, [](Timeline& timeline) { timeline.m_forceUpdate = true; });
}

// Climbs through every ancestor, also those that are not timelines, since an update has to pass
// all timelines above to get here.
void Timeline::ForceParentUpdate()
{
    for (Node* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (ancestor->Is(NodeKind::Timeline))
            static_cast<Timeline*>(ancestor)->m_forceUpdate = true;
    }
}

void Timeline::PushLights(GraphicsDevice& device)
{
    for (Light* light : m_lights) {
        if (light->Is(NodeKind::AmbientLight))
            device.PushAmbientLight(static_cast<AmbientLight*>(light));
        else if (light->Is(NodeKind::ParallelLight))
            device.PushDirLight(static_cast<ParallelLight*>(light));
    }
}

// Must test the same kinds as PushLights and find m_lights unchanged since then, because the
// number of pops depends on both. Lights of other kinds are passed over in both.
void Timeline::PopLights(GraphicsDevice& device)
{
    for (const Light* light : m_lights) {
        if (light->Is(NodeKind::AmbientLight))
            device.PopAmbientLight();
        else if (light->Is(NodeKind::ParallelLight))
            device.PopDirLight();
    }
}

void Timeline::PushEffects(GraphicsDevice& device)
{
    for (const Ref<Effect>& effect : m_effects)
        effect->Push(device);
}

// Relies on m_effects being the same list as in PushEffects, so that each effect undoes its own
// push.
void Timeline::PopEffects(GraphicsDevice& device)
{
    for (const Ref<Effect>& effect : m_effects)
        effect->Pop(device);
}

} // namespace lumora::zandel
