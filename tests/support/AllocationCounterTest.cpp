/*
 * Tests the allocation hooks themselves, first the counting and then the refusal, with plain C and
 * C++ allocations.
 */
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace lumora::test {
namespace {

// Every "allocates nothing" test is only as good as this.
TEST(AllocationCounter, SeesAllocationsMadeInSharedLibraries)
{
    constexpr size_t Megabyte = 1 << 20;
    const size_t bytesBefore = GetHeapBytesInUse();
    const AllocationCounter allocations;

    // The volatile pointers keep the compiler from dropping allocations whose results are barely
    // used.
    char* volatile block = new char[Megabyte];
    // strdup allocates inside the C library, so a count of 2 shows that calls from there reach the
    // hook too.
    char* volatile text = strdup("text");
    EXPECT_EQ(allocations.GetCount(), 2u);
    EXPECT_GE(GetHeapBytesInUse(), bytesBefore + Megabyte);

    delete[] block;
    std::free(text);
}

TEST(AllocationRefusal, FailsThisThreadsAllocationsWhileItLives)
{
    if (!AllocationRefusal::IsAvailable())
        GTEST_SKIP() << "The sanitizer owns the heap.";

    void* volatile refused = nullptr;
    {
        const AllocationRefusal noMemory;
        refused = std::malloc(1);
    }
    void* volatile granted = std::malloc(1);
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(granted, nullptr);
    std::free(granted);
}

} // namespace
} // namespace lumora::test
