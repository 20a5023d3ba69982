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

    char* volatile block = new char[Megabyte];
    char* volatile text = strdup("text");
    EXPECT_EQ(allocations.GetCount(), 2u);
    EXPECT_GE(GetHeapBytesInUse(), bytesBefore + Megabyte);

    delete[] block;
    std::free(text);
}

TEST(AllocationFailure, RefusesEveryBlockAndKeepsWhatARefusedGrowthWouldHaveMoved)
{
    if (!AllocationFailure::IsPossible())
        GTEST_SKIP() << "the sanitizer owns the heap";

    // Called through a pointer, so that the compiler does not take the block for freed.
    void* (*const volatile grow)(void*, size_t) = std::realloc;
    char* const block = static_cast<char*>(std::malloc(4));
    std::memcpy(block, "abc", 4);
    void* fresh;
    void* grown;
    {
        const AllocationFailure noMemory;
        fresh = std::malloc(1);
        grown = grow(block, 1 << 20);
    }
    EXPECT_EQ(fresh, nullptr);
    EXPECT_EQ(grown, nullptr);
    EXPECT_STREQ(block, "abc");

    void* later = std::malloc(1);
    EXPECT_NE(later, nullptr);
    std::free(later);
    std::free(block);
}

} // namespace
} // namespace lumora::test
