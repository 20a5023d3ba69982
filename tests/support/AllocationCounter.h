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

/// Makes every heap allocation of this thread fail while it lives, as when memory has run out. Keep gtest's own
/// assertions outside its scope. A sanitizer keeps the heap to itself, so ask `IsPossible` first.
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
