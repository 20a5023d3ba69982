// Changes to a timeline's children, and the update tree that follows from them.

#include <lumora/scene/timeline/Timeline.h>

#include "scene/timeline/NodeUpdateBatch.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/scene/content/Host.h>
#include <lumora/scene/nodes/Camera.h>
#include <lumora/scene/nodes/Light.h>

#include <algorithm>

namespace lumora::zandel {

namespace {

constexpr char DeferredAttach[] = "Trying to attach during Update/Render pass.  Deferring attach\n";
constexpr char DeferredAttachAfter[] = "Trying to attach during Update/Render pass. Deferring attach\n";
constexpr char DeferredDetach[] = "Trying to detach during Update/Render pass.  Deferring detach\n";

/// Finds the first child of a layer. It sorts the children when it is first asked, which for most content is never.
class LayerIndex {
public:
    static constexpr int NotFound = -1;

    explicit LayerIndex(const List<Node*>& children) : m_children(children) {}

    // Pairs sort by layer and then by index, so the search for (layer, 0) lands on the lowest
    // index of that layer. Children on layers 5, 3, 5 sort to (3, 1), (5, 0), (5, 2): asking for 5
    // gives 0, while asking for 4 also lands on (5, 0), whose layer differs, and gives `NotFound`.
    int Find(int layer)
    {
        if (m_sorted.IsEmpty())
            Sort();
        const Item* found = std::lower_bound(m_sorted.begin(), m_sorted.end(), Item(layer, 0));
        return found != m_sorted.end() && found->first == layer ? found->second : NotFound;
    }

private:
    /// A layer, and the index of a child that has it.
    using Item = std::pair<int, int>;

    void Sort()
    {
        for (unsigned i = 0; i < m_children.GetCount(); ++i)
            m_sorted.Emplace(m_children[i]->Layer.GetValue(), static_cast<int>(i));
        std::sort(m_sorted.begin(), m_sorted.end());
    }

    // Sorted only once, so the children must not change while an index is in use.
    const List<Node*>& m_children;
    List<Item> m_sorted;
};

} // namespace

// Never destroyed: timelines that die at exit still look through it.
List<Timeline::AttachDetachInfo>& Timeline::s_pendingAttachDetach = *new List<AttachDetachInfo>;

// During a pass the request is queued and the answer is false, although the child may still be
// attached when `ReplayDeferredRequests` runs.
bool Timeline::Attach(Node* child)
{
    if (IsInPass())
        return Defer(AttachDetachInfo::Attach, child, nullptr, DeferredAttach);
    return FinishAttach(Node::Attach(child));
}

bool Timeline::AttachBefore(Node* existing, Node* child)
{
    if (IsInPass())
        return Defer(AttachDetachInfo::AttachBefore, existing, child, DeferredAttach);
    return FinishAttach(Node::AttachBefore(existing, child));
}

bool Timeline::AttachAfter(Node* existing, Node* child)
{
    if (IsInPass())
        return Defer(AttachDetachInfo::AttachAfter, existing, child, DeferredAttachAfter);
    return FinishAttach(Node::AttachAfter(existing, child));
}

bool Timeline::Detach(Node* child)
{
    if (IsInPass())
        return Defer(AttachDetachInfo::Detach, child, nullptr, DeferredDetach);

    const bool detached = Node::Detach(child);
    OnChildrenChanged();
    return detached;
}

bool Timeline::DetachAll()
{
    if (IsInPass())
        return Defer(AttachDetachInfo::DetachAll, nullptr, nullptr, DeferredDetach);

    const bool detached = Node::DetachAll();
    OnChildrenChanged();
    return detached;
}

bool Timeline::SendChildToFront(const Ref<Node>& child)
{
    if (DepthSort) {
        Trace(TraceLevel::Error,
              "Timeline::SendToFront(): Depth sorting is enabled; node maybe re-ordered due to depth\n");
    }

    const NodeUpdateBatch batch(*this);
    return Node::SendChildToFront(child);
}

bool Timeline::SendChildToBack(const Ref<Node>& child)
{
    if (DepthSort) {
        Trace(TraceLevel::Error,
              "Timeline::SendChildToBack(): Depth sorting is enabled; node maybe re-ordered due to depth\n");
    }

    const NodeUpdateBatch batch(*this);
    return Node::SendChildToBack(child);
}

// Empties this timeline into `group` and then makes `group` its child. With children A, B and a
// new group G, the result is G here and A, B in G. A group that is a child already is skipped by
// the move and stays attached.
void Timeline::GroupChildren(Timeline& group)
{
    if (IsInPass() || group.IsInPass()) {
        Defer(AttachDetachInfo::Group, &group, nullptr, DeferredDetach);
        return;
    }

    const NodeUpdateBatch batch(*this);
    const NodeUpdateBatch groupBatch(group);
    MoveChildrenTo(group);
    if (group.GetParent() != this)
        Attach(&group);
}

void Timeline::UngroupChildren(Timeline& group)
{
    if (group.GetParent() != this)
        return;
    if (IsInPass() || group.IsInPass()) {
        Defer(AttachDetachInfo::Ungroup, &group, nullptr, DeferredDetach);
        return;
    }

    // Detaching may release the last reference to the group while its children still have to move
    // out. Declared before the batches, this one outlives them, so `groupBatch` still ends on a
    // living timeline.
    const Ref<Timeline> keepAlive(&group);
    const NodeUpdateBatch batch(*this);
    const NodeUpdateBatch groupBatch(group);
    Detach(&group);
    group.MoveChildrenTo(*this);
}

void Timeline::MoveChildrenTo(Timeline& target)
{
    // Detaching changes `m_children`, so the walk goes over a copy, whose references also keep
    // each child alive between leaving one timeline and entering the other.
    List<Ref<Node>> children;
    for (Node* child : m_children)
        children.Emplace(child);

    for (const Ref<Node>& child : children) {
        // A subscriber of `NodeAttached` may have taken a child elsewhere by now.
        if (child.Get() != &target && child->GetParent() == this && Detach(child.Get()))
            target.Attach(child.Get());
    }
}

bool Timeline::FinishAttach(bool attached)
{
    OnChildrenChanged();
    // Inside a batch this is left to `EndNodeUpdate`, which does it once for all the new children.
    if (attached && m_childrenUpdateSkipped && !m_batching)
        IterateChildrenUpdateSkipped(true);
    return attached;
}

void Timeline::OnChildrenChanged()
{
    if (!m_batching)
        return BuildUpdateTree();

    // These may point at a child that is gone. Should a frame come before the batch ends, it rebuilds them.
    m_updateTree.roots.RemoveAll();
    m_lights.RemoveAll();
    m_rebuildPending = true;
}

void Timeline::EndNodeUpdate()
{
    ZANDEL_ASSERT(m_batching, "EndNodeUpdate came without BeginNodeUpdate");
    m_batching = false;
    BuildUpdateTree();
    if (m_childrenUpdateSkipped)
        IterateChildrenUpdateSkipped(true);
}

// Always answers false, so that the callers can return it as their own result. The flag spares a
// dying timeline without requests the search through the shared list.
bool Timeline::Defer(AttachDetachInfo::Kind kind, Node* first, Node* second, const char* warning)
{
    s_pendingAttachDetach.Add({this, kind, first, second});
    m_hasDeferredRequests = true;
    DebugTrace(TraceLevel::Warning, warning);
    return false;
}

List<Timeline::AttachDetachInfo> Timeline::TakeDeferredRequests()
{
    // No node may be released while the shared list is walked: its destructor could come here too.
    List<AttachDetachInfo> own;
    List<AttachDetachInfo> others;
    for (AttachDetachInfo& request : s_pendingAttachDetach)
        (request.timeline == this ? own : others).Add(std::move(request));
    // The emptied entries of the old list end up in `others` and are destroyed on return, when the
    // shared list is whole again.
    s_pendingAttachDetach.Swap(others);
    m_hasDeferredRequests = false;
    return own;
}

// Plays the requests back in the order they were made. One that must be deferred again, say
// because a group is still in a pass, goes to the shared list and not into the one being walked.
void Timeline::ReplayDeferredRequests()
{
    // In the middle of a batch of the host's, this frame still needs the tree, and the batch goes on afterwards.
    const bool hostBatch = m_batching;
    // Set by hand so that the calls below, and the batches some of them open, join one rebuild at
    // the end.
    m_batching = true;
    for (const AttachDetachInfo& request : TakeDeferredRequests()) {
        switch (request.kind) {
        case AttachDetachInfo::Attach:
            Attach(request.first.Get());
            break;
        case AttachDetachInfo::AttachAfter:
            AttachAfter(request.first.Get(), request.second.Get());
            break;
        case AttachDetachInfo::AttachBefore:
            AttachBefore(request.first.Get(), request.second.Get());
            break;
        case AttachDetachInfo::Detach:
            Detach(request.first.Get());
            break;
        case AttachDetachInfo::DetachAll:
            DetachAll();
            break;
        case AttachDetachInfo::Group:
            GroupChildren(static_cast<Timeline&>(*request.first));
            break;
        case AttachDetachInfo::Ungroup:
            UngroupChildren(static_cast<Timeline&>(*request.first));
            break;
        }
    }
    if (hostBatch)
        BuildUpdateTree();
    else
        EndNodeUpdate();
}

// During a pass it only notes that a rebuild is due, and leaves the tree, camera and lights as
// they are.
void Timeline::BuildUpdateTree()
{
    m_rebuildPending = IsInPass();
    if (m_rebuildPending)
        return;

    LinkUpdateTree();
    CollectCameraAndLights();
    Dirty::SetDirty();
}

void Timeline::LinkUpdateTree()
{
    const unsigned count = m_children.GetCount();
    m_updateTree.roots.RemoveAll();
    m_updateTree.store.RemoveAll();
    // Roots and links are pointers into `store`, so it must not grow while they are made. Without
    // the memory the tree stays empty.
    if (!m_updateTree.store.Reserve(count) || !m_updateTree.roots.Reserve(count))
        return;

    for (Node* child : m_children) {
        child->m_isLayerParent = false;
        m_updateTree.store.Add({child});
        if (child->LayerParent.GetValue() == NoLayer)
            m_updateTree.roots.Add(&m_updateTree.store.GetLast());
    }
    if (m_updateTree.roots.GetCount() == count)
        return;

    // Backwards, since each layer child goes in front of those linked before it.
    LayerIndex layers(m_children);
    for (unsigned i = count; i-- > 0;) {
        TreeNode<Node*>& entry = m_updateTree.store[i];
        const int layer = entry.value->LayerParent;
        if (layer == NoLayer)
            continue;

        // A layer number that is also its child's index is used directly, which avoids the sort in
        // `LayerIndex`.
        const int parent = HasLayerAtItsIndex(layer) ? layer : layers.Find(layer);
        if (parent == LayerIndex::NotFound)
            continue;

        entry.parent = &m_updateTree.store[parent];
        // The entry becomes the first child and the former first its sibling. If children 1 and 2
        // hang under 0, then 2 is linked first and 1 put before it, giving 1, 2.
        entry.nextSibling = std::exchange(entry.parent->firstChild, &entry);
        entry.parent->value->m_isLayerParent = true;
    }
}

// The first camera among the children wins and later ones are ignored; without one, `m_camera` is
// cleared.
void Timeline::CollectCameraAndLights()
{
    Camera* camera = nullptr;
    m_lights.RemoveAll();
    for (Node* child : m_children) {
        if (child->Is(NodeKind::Light))
            m_lights.Add(static_cast<Light*>(child));
        else if (!camera && child->Is(NodeKind::Camera))
            camera = static_cast<Camera*>(child);
    }
    m_camera = camera;
}

} // namespace lumora::zandel
