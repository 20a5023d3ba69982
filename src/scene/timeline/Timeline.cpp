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

Timeline::Timeline(const Timeline& other)
    : TransformNode(other), TimelineInFrame(other.TimelineInFrame), TimelineDuration(other.TimelineDuration),
      PlaybackSpeed(other.PlaybackSpeed), PlaybackMode(other.PlaybackMode), FramesPerSecond(other.FramesPerSecond),
      PlaybackState(other.PlaybackState), Synchronous(other.Synchronous), Dimensions(other.Dimensions),
      Markers(other.Markers), DepthTest(other.DepthTest), DepthSort(other.DepthSort),
      DepthSortLevel(other.DepthSortLevel), Frozen(other.Frozen), Deformable(other.Deformable),
      m_wasVisible(other.m_wasVisible), m_centralizeHorizontally(other.m_centralizeHorizontally),
      m_centralizeVertically(other.m_centralizeVertically), m_drawPolicy(other.m_drawPolicy),
      m_lastOpacity(other.m_lastOpacity), m_freezeScale(other.m_freezeScale)
{
    AddKind(NodeKind::Timeline);
    RegisterTimelineProperties();
}

Timeline::~Timeline()
{
    EndDeformation();
    m_camera.Reset();
    if (m_controller)
        m_controller->OnTimelineDestroyed();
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
    m_propertyList.Register("TimelineInFrame"_id, &TimelineInFrame);
    m_propertyList.Register("TimelineDuration"_id, &TimelineDuration);
    m_propertyList.Register("PlaybackSpeed"_id, &PlaybackSpeed);
    m_propertyList.Register("PlaybackMode"_id, &PlaybackMode);
    m_propertyList.Register("FramesPerSecond"_id, &FramesPerSecond);
    m_propertyList.Register("PlaybackState"_id, &PlaybackState);
    m_propertyList.Register("Synchronous"_id, &Synchronous);
    m_propertyList.Register("Dimensions"_id, &Dimensions);
    m_propertyList.Register("Markers"_id, &Markers);
    m_propertyList.Register("DepthTest"_id, &DepthTest);
    m_propertyList.Register("DepthSort"_id, &DepthSort);
    m_propertyList.Register("DepthSortLevel"_id, &DepthSortLevel);
    m_propertyList.Register("Frozen"_id, &Frozen);
    m_propertyList.Register("Deformable"_id, &Deformable);
}

void Timeline::Accept(INodeVisitor& visitor)
{
    visitor.Visit(this);
    AcceptChildren(visitor);
}

Ref<Node> Timeline::CloneTree()
{
    const Ref<Timeline> clone = static_pointer_cast<Timeline>(Clone());
    clone->BeginNodeUpdate();
    CloneChildrenInto(*clone);
    clone->EndNodeUpdate();
    if (Deformable)
        clone->DeformableLoad();
    return clone;
}

Vector3 Timeline::GetLayoutSize() const
{
    const SizeT<int>& size = Dimensions.GetValue();
    const Vector3& scale = Scale.GetValue();
    return {static_cast<float>(size.width) * scale.x, static_cast<float>(size.height) * scale.y, 1.0f};
}

void Timeline::Emit(MemoryTracer* tracer)
{
    TransformNode::Emit(tracer);
    tracer->EmitTag(Timeline::GetClassName(), TagType::ClassName);
    tracer->EmitAllocation(m_lights.GetCount() * sizeof(Light*), MemoryType::Node);
    for (TimelineLeafIterator& iterator : m_leafIterators)
        tracer->EmitObject(&iterator);
    tracer->EmitAllocation(m_updateEntries.GetCount() * sizeof(TreeNode<Node*>), MemoryType::Node);
    tracer->EmitAllocation(m_updateRoots.GetCount() * sizeof(TreeNode<Node*>*), MemoryType::Node);
    if (m_staticFramebuffer)
        tracer->EmitObject(m_staticFramebuffer.Get());
}

} // namespace lumora::zandel
