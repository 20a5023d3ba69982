#pragma once

#include <lumora/scene/timeline/Timeline.h>

namespace lumora::zandel {

/// A batch of the engine's own changes to a timeline's children, for the length of a scope. Batches do not nest: inside
/// one that is open already, such as the host's, the changes join that one, and its end rebuilds the tree.
class Timeline::NodeUpdateBatch {
public:
    explicit NodeUpdateBatch(Timeline& timeline) : m_timeline(timeline), m_opened(!timeline.m_batching)
    {
        if (m_opened)
            timeline.BeginNodeUpdate();
    }

    ~NodeUpdateBatch()
    {
        if (m_opened)
            m_timeline.EndNodeUpdate();
    }

    NodeUpdateBatch(const NodeUpdateBatch&) = delete;
    NodeUpdateBatch& operator=(const NodeUpdateBatch&) = delete;

private:
    Timeline& m_timeline;
    const bool m_opened;
};

} // namespace lumora::zandel
