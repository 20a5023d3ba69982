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

} // namespace
} // namespace lumora::test
