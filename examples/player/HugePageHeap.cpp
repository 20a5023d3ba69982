/*
 * Counts nodes as they load: the 256th makes the heap grow in larger steps, and later ones ask for
 * huge pages for what it has gained since.
 */
#include "HugePageHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

using lumora::zandel::Node;

namespace player {

namespace {

constexpr size_t ManyNodes = 256;
/// Room for many huge pages, which take no memory until they are touched.
constexpr int GrowthStep = 32 << 20;
constexpr int UsualGrowthStep = 128 << 10;

uintptr_t GetHeapEnd()
{
    return reinterpret_cast<uintptr_t>(sbrk(0));
}

} // namespace

HugePageHeap::HugePageHeap()
{
    Node::BeginNodeSerialization.Subscribe(this, &HugePageHeap::OnNodeLoading);
}

HugePageHeap::~HugePageHeap()
{
    Node::BeginNodeSerialization.Unsubscribe(this, &HugePageHeap::OnNodeLoading);
    if (m_nodeCount >= ManyNodes) {
        // The setting holds for the whole process, so it is put back if it was raised.
        mallopt(M_TOP_PAD, UsualGrowthStep);
        malloc_trim(0);
    }
}

void HugePageHeap::OnNodeLoading(Node*)
{
    if (++m_nodeCount == ManyNodes) {
        mallopt(M_TOP_PAD, GrowthStep);
        m_heapEnd = GetHeapEnd();
    } else if (m_nodeCount > ManyNodes && GetHeapEnd() > m_heapEnd) {
        // madvise needs a page-aligned start: with pages of 4096 bytes, 10000 becomes 8192.
        const uintptr_t start = m_heapEnd - m_heapEnd % getpagesize();
        m_heapEnd = GetHeapEnd();
        madvise(reinterpret_cast<void*>(start), m_heapEnd - start, MADV_HUGEPAGE);
    }
}

} // namespace player
