/*
 * Walks the nodes below a timeline depth first, from the last child to the first, and stops only
 * at leaves. The path down to the current node is a stack of levels, each a timeline and a
 * position among its children. Advance moves along that stack and Get reads its top. The levels
 * hold plain pointers, so the tree must not change during a walk.
 */
#include <lumora/scene/timeline/TimelineLeafIterator.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/timeline/Timeline.h>

namespace lumora::zandel {

TimelineLeafIterator::TimelineLeafIterator(Timeline* timeline)
{
    Reset(timeline);
}

TimelineLeafIterator::TimelineLeafIterator(const TimelineLeafIterator&) = default;
TimelineLeafIterator& TimelineLeafIterator::operator=(const TimelineLeafIterator&) = default;
TimelineLeafIterator::~TimelineLeafIterator() = default;

void TimelineLeafIterator::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(*this), MemoryType::Node);
    tracer->EmitAllocation(m_levels.GetCount() * sizeof(Level), MemoryType::Node);
}

// Null keeps the earlier timeline and starts its walk again. The first leaf, if there is one, is
// current on return.
void TimelineLeafIterator::Reset(Timeline* timeline)
{
    m_levels.RemoveAll();
    if (timeline)
        m_timeline = timeline;
    Advance();
}

void TimelineLeafIterator::Clear()
{
    m_levels.RemoveAll();
    m_timeline.Reset();
}

bool TimelineLeafIterator::Advance()
{
    if (!m_levels.IsEmpty())
        ++m_levels.GetLast().position;
    else if (!m_timeline || !m_levels.Add({m_timeline.Get(), 0}))
        return false;

    // Goes on while there is a node to look at or a level to climb back from. With children A and
    // T, where T holds B and C, the leaves come as C, B, A.
    while (IsValid() || m_levels.GetCount() > 1) {
        if (IsValid()) {
            Timeline* branch = AsBranch(Get());
            if (!branch)
                return true;
            // A branch that is not shown is stepped over with everything below it. Leaves are not
            // tested this way.
            if (IsShown(*branch) && m_levels.Add({branch, 0}))
                continue;
        } else {
            m_levels.RemoveLast();
        }
        ++m_levels.GetLast().position;
    }
    return false;
}

bool TimelineLeafIterator::IsValid() const
{
    return !m_levels.IsEmpty() && m_levels.GetLast().position < m_levels.GetLast().timeline->GetChildren().GetCount();
}

Node* TimelineLeafIterator::Get() const
{
    if (!IsValid())
        return nullptr;

    const Level& level = m_levels.GetLast();
    const List<Node*>& children = level.timeline->GetChildren();
    // Positions count from the end: position 0 of three children is index 2.
    return children[children.GetCount() - 1 - level.position];
}

// An interleaved timeline is not entered but returned as a leaf itself.
Timeline* TimelineLeafIterator::AsBranch(Node* node)
{
    Timeline* timeline = node->Is(NodeKind::Timeline) ? static_cast<Timeline*>(node) : nullptr;
    return timeline && timeline->GetDrawPolicy() != DrawPolicy::Interleaved ? timeline : nullptr;
}

bool TimelineLeafIterator::IsShown(const Timeline& timeline)
{
    return timeline.RenderEnabled() && timeline.Visible && timeline.Opacity.GetValue() > 0.0f;
}

} // namespace lumora::zandel
