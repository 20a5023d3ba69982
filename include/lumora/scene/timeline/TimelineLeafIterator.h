#pragma once

#include <lumora/scene/nodes/Node.h>

namespace lumora::zandel {

class Timeline;

/// Walks the leaves below a timeline in drawing order: depth first, children from the last to the first.
///
/// Hidden timelines are left out, and one with the interleaved draw policy counts as a leaf. The iterator holds the
/// timeline it was given; the tree below must not change during the walk.
class ZANDEL_API TimelineLeafIterator : public ITraceable {
public:
    /// Stands on the first leaf.
    explicit TimelineLeafIterator(Timeline* timeline);
    TimelineLeafIterator(const TimelineLeafIterator& other);
    TimelineLeafIterator& operator=(const TimelineLeafIterator& other);
    ~TimelineLeafIterator() override;

    void Emit(MemoryTracer* tracer) override;

    /// Starts again, below `timeline` or, when that is null, below the same one.
    void Reset(Timeline* timeline);
    /// Lets go of the timeline but keeps the storage.
    void Clear();
    /// Moves to the next leaf; false when there is none.
    bool Advance();
    bool IsValid() const;
    /// Null when the walk is over.
    Node* Get() const;

    /// The node as a timeline into which a walk descends; null for a leaf.
    static Timeline* AsBranch(Node* node);
    /// Whether such a timeline's leaves take part in a walk.
    static bool IsShown(const Timeline& timeline);

private:
    struct Level {
        Timeline* timeline;
        /// Counted from the last child.
        unsigned position;
    };

    Ref<Timeline> m_timeline;
    List<Level> m_levels;
};

} // namespace lumora::zandel
