// Setting a scene up, sorting it by depth, and replaying it.

#include <lumora/render/device/GraphicsDevice.h>

#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/render/device/DrawPasses.h>
#include <lumora/render/device/RadixSort.h>
#include <lumora/render/sprites/RenderableNode.h>
#include <lumora/scene/timeline/Timeline.h>

#include <algorithm>
#include <bit>

namespace lumora::zandel {

namespace {

/// The device whose scene is open on this thread. Nodes may be released on other threads, which have none.
thread_local const GraphicsDevice* t_openScene = nullptr;

// Compares addresses and does not read through node, so node itself need not be intact any more.
bool Holds(const DrawList& list, const Node* node)
{
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        if (list[i].node == node)
            return true;
    }
    return false;
}

} // namespace

bool GraphicsDevice::IsQueuedInOpenScene(const Node* node)
{
    const GraphicsDevice* device = t_openScene;
    return device &&
           (Holds(device->m_opaqueList, node) || Holds(device->m_transparentList, node) ||
            std::find(device->m_sortNodes.begin(), device->m_sortNodes.end(), node) != device->m_sortNodes.end());
}

void GraphicsDevice::BeginScene()
{
    ZANDEL_ASSERT(m_sortLevel == 0 && m_sortNodes.IsEmpty(), "a scene began in the middle of a depth sort");
    t_openScene = this;
    m_nextDrawIndex = 0;
    m_sceneCounter = 0;
    m_transparentList.Clear();
    m_opaqueList.Clear();
    m_maskList.Clear();
}

void GraphicsDevice::EndScene(bool clear)
{
    ZANDEL_ASSERT(m_sortLevel == 0 && m_sortNodes.IsEmpty(), "a depth sort was left open");
    if (clear)
        Clear();

    // A copy, because m_viewport may change during the draws; the old value is put back after
    // them.
    const RectangleT<int> viewport = m_viewport;
    ApplyViewport(viewport);

    if (m_drawMode == DeviceDrawMode::BackToFront) {
        BackToFrontPass(m_opaqueList, m_transparentList).Draw(*this);
    } else if (m_drawMode == DeviceDrawMode::OpaqueThenTransparent) {
        // Both passes count against one total, so that order values are on the same scale in both:
        // 3 opaque and 2 transparent draws make 5.
        const unsigned total = m_opaqueList.GetCount() + m_transparentList.GetCount();
        OpaquePass(m_opaqueList).Draw(*this, total);
        TransparentPass(m_transparentList).Draw(*this, total);
    }

    SetViewport(viewport);
    CloseScene();
}

void GraphicsDevice::CloseScene() const
{
    // If another device has opened its scene on this thread since, that one stays open.
    if (t_openScene == this)
        t_openScene = nullptr;
}

void GraphicsDevice::DrawSetup(Node* node)
{
    if (!node || !node->RenderEnabled())
        return;

    [[maybe_unused]] const unsigned level = m_sortLevel;
    PushHighlighting(node);
    if (node->Is(NodeKind::Renderable))
        SetUpRenderable(static_cast<RenderableNode&>(*node));
    else if (node->Is(NodeKind::Timeline))
        SetUpTimeline(static_cast<Timeline&>(*node));
    PopHighlighting(node);
    ZANDEL_ASSERT(m_sortLevel == level, "a node's set-up left the depth sort at another level");
}

void GraphicsDevice::SetUpRenderable(RenderableNode& node)
{
    if (m_renderMode == RenderMode::ShadowMap && !node.CastsShadows.GetValue())
        return;

    if (m_sortLevel == 0)
        node.DrawSetup(*this);
    else
        QueueByDepth(node);
}

// m_sortLevel tells how many levels of timelines the open sort still reaches into; 0 means that no
// sort is collecting. With a DepthSortLevel of 2, a plain child timeline is entered at level 1 and
// its renderables are queued, while a timeline inside that one is queued whole. During a sort, a
// timeline that sorts by itself or has a mask is queued whole at any level.
void GraphicsDevice::SetUpTimeline(Timeline& timeline)
{
    const bool sorts = timeline.DepthSort;
    if (m_sortLevel == 0) {
        if (sorts)
            SetUpDepthSorted(timeline);
        else
            timeline.DrawSetup(*this);
    } else if (sorts || m_sortLevel == 1 || timeline.HasMask()) {
        QueueByDepth(timeline);
    } else {
        // Its children join the open sort.
        --m_sortLevel;
        timeline.DrawSetup(*this);
        ++m_sortLevel;
    }
}

void GraphicsDevice::SetUpDepthSorted(Timeline& timeline)
{
    // Nodes below the mark belong to sorts further out, whose replay may have led here.
    const unsigned mark = m_sortNodes.GetCount();
    m_sortLevel = static_cast<unsigned>(timeline.DepthSortLevel.GetValue());
    timeline.DrawSetup(*this);
    // Back to 0 before the flush, or DrawSetup would queue the sorted nodes again instead of
    // setting them up.
    m_sortLevel = 0;

    timeline.PreDrawChildren(*this);
    FlushDepthSorting(mark);
    timeline.PostDrawChildren(*this);
}

void GraphicsDevice::QueueByDepth(TransformNode& node)
{
    const Node* parent = node.GetParent();
    if (node.TwoDimension && parent && !parent->Is(NodeKind::Transform))
        return;

    const float z = (GetViewMatrix() * (node.GetWorldMatrix() * -node.PivotPosition.GetValue())).z;
    // Written as a negation so that NaN is dropped too, along with nodes level with the camera or
    // behind it.
    if (!(z < 0.0f))
        return;

    // The inverted bits of a negative number ascend with it, so the farthest node sorts first.
    const unsigned count = m_sortNodes.GetCount() + 1;
    // Room in both lists is made first, so that they stay the same length; without it the node is
    // left out.
    if (m_sortNodes.Reserve(count) && m_sortKeys.Reserve(count)) {
        m_sortNodes.Add(&node);
        // For a z of -8 and of -2 the keys are about 0.5 and 2, so the node at -8 comes first.
        m_sortKeys.Add(std::bit_cast<float>(~std::bit_cast<uint32_t>(z)));
    }
}

void GraphicsDevice::SortAndDraw(unsigned mark)
{
    const unsigned end = m_sortNodes.GetCount();
    if (mark >= end)
        return;

    const unsigned count = end - mark;
    // If memory runs out, the nodes are still set up, in the order they were queued.
    if (m_scratchNodes.Assign(&m_sortNodes[mark], count) && m_scratchKeys.Resize(count) &&
        m_scratchIndices.Resize(2 * count)) {
        // The first half holds the indices to be sorted, the second half is handed to the sort as
        // well.
        unsigned* order = m_scratchIndices.GetData();
        for (unsigned i = 0; i < count; ++i)
            order[i] = i;
        RadixSortF_8(&m_sortKeys[mark], m_scratchKeys.GetData(), order, order + count, count);
        // Read from the copy, as moving nodes in place would overwrite some not yet moved. The
        // scratch lists are not needed after this, so a nested sort started below can reuse them.
        for (unsigned i = 0; i < count; ++i)
            m_sortNodes[mark + i] = m_scratchNodes[order[i]];
    }

    // By index: a sorted timeline among these appends its own nodes, which may move the list.
    for (unsigned i = mark; i < end; ++i)
        DrawSetup(m_sortNodes[i]);
}

void GraphicsDevice::FlushDepthSorting(unsigned mark)
{
    SortAndDraw(mark);
    if (mark < m_sortNodes.GetCount()) {
        // Only this sort's nodes go, and the keys are cut to the same length to stay paired with
        // them.
        m_sortNodes.Resize(mark);
        m_sortKeys.Resize(mark);
    }
}

} // namespace lumora::zandel
