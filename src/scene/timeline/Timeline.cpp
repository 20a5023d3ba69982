// Making, copying and destroying a timeline.

#include <lumora/scene/timeline/Timeline.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/render/device/Framebuffer.h>
#include <lumora/scene/animation/SyncAnimTrack.h>
#include <lumora/scene/nodes/Camera.h>
#include <lumora/scene/nodes/INodeVisitor.h>

namespace lumora::zandel {

Timeline::Timeline()
{
    AddKind(NodeKind::Timeline);
    RegisterTimelineProperties();
}

// Takes over settings and property values. The lights and the update tree are left out, because
// they point at children of `other`; `CloneTree` is what gives a copy its own children.
Timeline::Timeline(const Timeline& other)
    : TransformNode(other), m_wasVisible(other.m_wasVisible), m_centralizeHorizontally(other.m_centralizeHorizontally),
      m_centralizeVertically(other.m_centralizeVertically), m_drawPolicy(other.m_drawPolicy),
      m_lastOpacity(other.m_lastOpacity), m_freezeScale(other.m_freezeScale)
{
    Properties::Copy(*this, other);
    AddKind(NodeKind::Timeline);
    RegisterTimelineProperties();
}

Timeline::~Timeline()
{
    // The tracks and any snapshot still under way would otherwise call back into a destroyed
    // timeline.
    EndDeformation();
    m_camera.Reset();
    if (m_controller)
        m_controller->OnTimelineDestroyed();
    // Requests still waiting name this timeline, so they leave the shared list here and are
    // dropped unplayed.
    if (m_hasDeferredRequests)
        TakeDeferredRequests();
}

void Timeline::RegisterProperties()
{
    TransformNode::RegisterProperties();
    RegisterTimelineProperties();
}

void Timeline::RegisterTimelineProperties()
{
    Properties::Register(*this, m_propertyList);
}

void Timeline::Accept(INodeVisitor& visitor)
{
    visitor.Visit(this);
    AcceptChildren(visitor);
}

Ref<Node> Timeline::CloneTree()
{
    const Ref<Timeline> clone = static_pointer_cast<Timeline>(Clone());
    // Inside the batch each child attached only marks the tree as stale, and `EndNodeUpdate`
    // builds it once.
    clone->BeginNodeUpdate();
    CloneChildrenInto(*clone);
    clone->EndNodeUpdate();
    // Has to follow the children, since it looks among them for the mesh.
    if (Deformable)
        clone->DeformableLoad();
    return clone;
}

Vector3 Timeline::GetLayoutSize() const
{
    const SizeT<int>& size = Dimensions.GetValue();
    const Vector3& scale = Scale.GetValue();
    // Dimensions of 200 by 100 under a scale of 1.5 by 2 give 300 by 200; the depth is fixed at 1.
    return {static_cast<float>(size.width) * scale.x, static_cast<float>(size.height) * scale.y, 1.0f};
}

void Timeline::Emit(MemoryTracer* tracer)
{
    TransformNode::Emit(tracer);
    tracer->EmitTag(Timeline::GetClassName(), TagType::ClassName);
    // Only the pointers are counted, by entries in use and not by capacity.
    tracer->EmitAllocation(m_lights.GetCount() * sizeof(Light*), MemoryType::Node);
    for (TimelineLeafIterator& iterator : m_leafIterators)
        tracer->EmitObject(&iterator);
    tracer->EmitAllocation(m_updateTree.store.GetCount() * sizeof(TreeNode<Node*>), MemoryType::Node);
    tracer->EmitAllocation(m_updateTree.roots.GetCount() * sizeof(TreeNode<Node*>*), MemoryType::Node);
    if (m_staticFramebuffer)
        tracer->EmitObject(m_staticFramebuffer.Get());
}

} // namespace lumora::zandel
