#pragma once

#include <lumora/scene/nodes/Node.h>

namespace player {

/// While it lives, a scene of many nodes is loaded into huge pages, where the system grants them.
///
/// Most of such a load's time goes to the first touch of each page of the heap. How the heap grows is the process's
/// affair, so the engine leaves this to its host. A small scene is not affected.
class HugePageHeap {
public:
    HugePageHeap();
    ~HugePageHeap();
    HugePageHeap(const HugePageHeap&) = delete;
    HugePageHeap& operator=(const HugePageHeap&) = delete;

private:
    void OnNodeLoading(lumora::zandel::Node*);

    size_t m_nodeCount = 0;
    uintptr_t m_heapEnd = 0;
};

} // namespace player
