#pragma once

#include <cstddef>

namespace lumora::test {

/// Counts the heap allocations (malloc, realloc, new, ...) that this thread makes from its construction on.
class AllocationCounter {
public:
    AllocationCounter();

    size_t GetCount() const;

private:
    size_t m_start;
};

/// The bytes that the whole process holds on the heap.
size_t GetHeapBytesInUse();
/// How much too high that can be, as the freed blocks that a thread keeps at hand count too. 0 under a sanitizer.
size_t GetHeapSlack();

} // namespace lumora::test
