#pragma once

#include <cstddef>

namespace lumora::test {

/// Counts the heap allocations (malloc, realloc, new, ...) that this thread makes from its construction on.
class AllocationCounter {
public:
    AllocationCounter();

    size_t GetCount() const;
    /// The bytes of the largest of them.
    size_t GetLargest() const;

private:
    size_t m_start;
};

/// While it lives, every heap allocation of this thread fails as when the memory has run out. Not under a sanitizer,
/// which owns the heap; there nothing is refused. Keep it around the one call under test: a failed assertion allocates.
class AllocationFailure {
public:
    AllocationFailure();
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    static bool IsPossible();
};

/// The bytes that the whole process holds on the heap.
size_t GetHeapBytesInUse();
/// How much too high that can be, as the freed blocks that a thread keeps at hand count too. 0 under a sanitizer.
size_t GetHeapSlack();

} // namespace lumora::test
