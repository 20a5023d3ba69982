/*
 * Holds the containers to exact contents, capacities and return values, and the list also to a
 * std::vector put through the same random changes. Many steps pass an argument that lies in the
 * container's own storage, because a reallocation or an overlapping copy could destroy it before
 * it is read. Others check that failed calls return false and what they leave behind, and that
 * copies of a Binary share their bytes until one is written.
 */
#include <lumora/foundation/core/Binary.h>
#include <lumora/foundation/core/HashedMap.h>
#include <lumora/foundation/core/Map.h>

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

namespace lumora {
namespace {

TEST(List, GrowsByHalfAndShrinksOnlyWhenTold)
{
    List<int> list;
    std::vector<unsigned int> capacities;
    for (int i = 0; i < 40; ++i) {
        list.Add(i);
        if (capacities.empty() || capacities.back() != list.GetCapacity())
            capacities.push_back(list.GetCapacity());
    }
    // Half of the old capacity is added, rounded down: 27 + 13 = 40.
    EXPECT_EQ(capacities, (std::vector<unsigned int>{8, 12, 18, 27, 40}));

    // Removes indices 2 to 31 and returns the position of the element that moved up, 32. Ten
    // elements remain, and dropping six leaves 0, 1, 32 and 33.
    EXPECT_EQ(*list.RemoveAt(2, 30), 32);
    list.RemoveLast(6);
    EXPECT_EQ(list, (List<int>{0, 1, 32, 33}));
    EXPECT_EQ(list.Erase(list.end()), list.begin() + 4);
    EXPECT_EQ(*list.Erase(list.begin()), 1);
    // A plain Reserve never lowers the capacity here; Exact does.
    list.Reserve(5);
    EXPECT_EQ(list.GetCapacity(), 40u);
    list.Reserve(5, ReserveMode::Exact);
    EXPECT_EQ(list.GetCapacity(), 5u);
    EXPECT_EQ(std::span<const int>(list).back(), 33);

    list.Clear();
    EXPECT_EQ(list.GetCapacity(), 0u);
    EXPECT_EQ(list.GetData(), nullptr);
}

/// Changes a list and a vector alike, always with an argument that lies in the list itself.
template <class T, class Maker>
void FollowAVector(Maker make)
{
    // The fixed seed repeats the same sequence on every run, so a reported step can be reached
    // again.
    std::mt19937 random(1);
    List<T> list;
    std::vector<T> expected;
    for (int step = 0; step < 3000; ++step) {
        list.Add(make(step));
        expected.push_back(list.GetLast());
        // Leaves no spare room, so that the next growth has to reallocate while its argument still
        // lies in the old block.
        list.Reserve(list.GetCount(), ReserveMode::Exact);

        const unsigned int at = random() % list.GetCount();
        // The range from `at` cannot pass the end: with 10 elements and at = 7, count is 0 to 3.
        // It is also a valid insert position.
        const unsigned int count = random() % (list.GetCount() - at + 1);
        // Copied before the change, since list[at] may hold something else afterwards.
        const T value = list[at];
        switch (random() % 6) {
        case 0:
            list.Add(list[at]);
            expected.push_back(value);
            break;
        case 1:
            list.Insert(count, list[at]);
            expected.insert(expected.begin() + count, value);
            break;
        case 2:
            list.Resize(count * 4, list[at]);
            expected.resize(count * 4, value);
            break;
        case 3:
            list.RemoveAt(at, count);
            expected.erase(expected.begin() + at, expected.begin() + at + count);
            break;
        case 4:
            list.Assign(&list[at], count);
            expected = std::vector<T>(expected.begin() + at, expected.begin() + at + count);
            break;
        default:
            list = List<T>(list);
        }
        ASSERT_TRUE(std::vector<T>(list.begin(), list.end()) == expected) << "step " << step;
    }
}

TEST(List, HoldsEveryKindOfElement)
{
    FollowAVector<int>([](int i) { return i; });
    FollowAVector<List<int>>([](int i) { return List<int>{i, i}; });
    // A short std::string points into itself, so it cannot move as bytes.
    FollowAVector<std::string>([](int i) { return std::to_string(i); });

    // Odd steps add this one object again and again, so a reference lost or released twice by a
    // move would show in its final count.
    const Ref<Referenced> shared = new Referenced;
    FollowAVector<Ref<Referenced>>([&](int i) { return i % 2 ? shared : MakeRef<Referenced>(); });
    EXPECT_TRUE(shared->IsUnique());
}

TEST(List, SearchesByLeadingKey)
{
    // The search compares the leading unsigned int of an element, so the key has to stay the first
    // member.
    struct Keyed {
        unsigned int key;
        int value;
    };
    List<Keyed> list;
    for (unsigned int count = 0; count < 12; ++count) {
        for (unsigned int i = 0; i <= count; ++i) {
            // With i == count the key is not in the list yet, and begin() + i is end(). From 8 <<
            // 28 on the top bit is set, so keys compared as signed would be out of order.
            EXPECT_EQ(list.BinarySearch(i << 28), list.begin() + i);
            EXPECT_EQ(list.BinarySearch((i << 28) + 1), list.end());
        }
        list.Add({count << 28, 0});
    }
}

TEST(Map, KeepsOrderAndDuplicatesAndGrowsInBlocks)
{
    Map<int, std::string> map;
    // The last round adds key 0 a second time. It gets index 7, and Find still returns the first
    // one, index 0.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(map.Add(i % 7, std::to_string(i)), i);
    EXPECT_EQ(map.GetCapacity(), 8);
    EXPECT_EQ(map.Find(0), 0);
    EXPECT_EQ(map[0], "0");
    EXPECT_EQ(map.Find(9), -1);

    // The map is full at 8, so this Add has to grow while its value still lies in the old storage.
    EXPECT_EQ(map.Add(8, map.GetValue(7)), 8);
    EXPECT_EQ(map[8], "7");
    // Indexing with an absent key adds it with an empty value, which brings the count to 10.
    EXPECT_EQ(map[9], "");
    EXPECT_EQ(map.GetCount(), 10);
    EXPECT_EQ(map.GetCapacity(), 16);
}

TEST(Map, GrowsByHalfInWholeBlocksSoThatALargeMapIsCopiedRarely)
{
    Map<unsigned int, unsigned int> map;
    std::vector<int> capacities;
    for (unsigned int i = 0; i < 100'000; ++i) {
        ASSERT_EQ(map.Add(i, i), static_cast<int>(i));
        if (capacities.empty() || capacities.back() != map.GetCapacity())
            capacities.push_back(map.GetCapacity());
    }
    // Half more, rounded up to a multiple of 8: 24 becomes 36, then 40; 40 becomes 60, then 64.
    EXPECT_EQ(std::vector(capacities.begin(), capacities.begin() + 6), (std::vector{8, 16, 24, 40, 64, 96}));
    // Blocks of 8 would take 12,500 steps.
    EXPECT_LT(capacities.size(), 30u);
    for (const int capacity : capacities)
        EXPECT_EQ(capacity % 8, 0);
    EXPECT_EQ(map.Find(99'999), 99'999);
}

TEST(HashedMap, FindsWhatWasInsertedLast)
{
    HashedMap<unsigned int, unsigned int> map(0.75f);
    EXPECT_EQ(map.GetBucketCount(), 1u);
    EXPECT_FALSE(map.Rehash(2));
    EXPECT_TRUE(map.Rehash(4));
    EXPECT_EQ(map.GetBucketCount(), 3u);

    // The second thousand meets the same keys and overwrites their values, so key i * 7919 ends
    // with i + 1000 and the count stays 1000.
    for (unsigned int i = 0; i < 2000; ++i)
        EXPECT_EQ(map.Insert(i % 1000 * 7919, i)->value, i);
    EXPECT_EQ(map.GetCount(), 1000u);
    EXPECT_GE(map.GetBucketCount(), 750u);
    for (unsigned int i = 0; i < 1000; ++i) {
        EXPECT_EQ(map.Find(i * 7919)->value, i + 1000);
        EXPECT_TRUE(map.Find(i * 7919 + 1) == map.BAD_INDEX);
    }
}

TEST(Buffer, ResizesAndAssigns)
{
    const auto text = [](const Buffer_NoRef<char>& buffer) { return std::string(buffer.begin(), buffer.end()); };
    Buffer_NoRef<char> buffer;
    ASSERT_TRUE(buffer.Assign("abcdef", 6));
    // A failed Assign leaves the old contents, whereas the failed Resize(-1) at the end also
    // empties the buffer.
    EXPECT_FALSE(buffer.Assign(nullptr, 3));
    EXPECT_FALSE(buffer.Assign("x", 0));
    EXPECT_TRUE(buffer.Resize(2, ResizeMode::GrowOnly));
    EXPECT_EQ(text(buffer), "abcdef");

    Buffer_NoRef<char> copy = buffer;
    EXPECT_TRUE(copy.IsEqual(buffer));
    // Source and destination overlap within one block.
    EXPECT_TRUE(buffer.Assign(buffer.GetData() + 3, 3));
    EXPECT_EQ(text(buffer), "def");
    copy.Resize(3);
    EXPECT_TRUE(copy.IsNotEqual(buffer));
    copy.Swap(buffer);
    EXPECT_EQ(text(buffer), "abc");

    EXPECT_FALSE(buffer.Resize(-1));
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetCount(), 0);
}

TEST(Binary, CopiesBeforeItWrites)
{
    using Bytes = std::vector<unsigned char>;
    const auto bytesOf = [](const Binary& binary) { return Bytes(binary.begin(), binary.end()); };
    const Bytes foreign = {1, 2, 3};

    Binary view;
    view.Set(foreign.data(), 3);
    EXPECT_EQ(view.GetData(), foreign.data());
    // The view borrows foreign memory, so asking for writable data first makes a copy, and the 9
    // never reaches `foreign`.
    view.GetWritableData()[0] = 9;
    EXPECT_EQ(foreign[0], 1);

    const test::AllocationCounter allocations;
    Binary written = view, resized = view, assigned = view, cleared = view, empty;
    EXPECT_EQ(allocations.GetCount(), 0u);
    written.GetWritableData()[1] = 8;
    resized.Resize(2);
    // The source lies in the block that `assigned` shares with `view`, so it has to be read before
    // that share is given up.
    assigned.Assign(view.GetData() + 1, 2);
    cleared.Clear();
    EXPECT_EQ(bytesOf(written), (Bytes{9, 8, 3}));
    EXPECT_EQ(bytesOf(resized), (Bytes{9, 2}));
    EXPECT_EQ(bytesOf(assigned), (Bytes{2, 3}));
    EXPECT_TRUE(cleared == empty);
    EXPECT_FALSE(written == view);

    EXPECT_FALSE(view.Assign(foreign.data(), 0));
    EXPECT_FALSE(view.Resize(0x80000000));
    EXPECT_EQ(bytesOf(view), (Bytes{9, 2, 3}));
}

} // namespace
} // namespace lumora
