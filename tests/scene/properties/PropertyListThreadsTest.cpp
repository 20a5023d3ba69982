#include "support/ContentBytes.h"

#include <lumora/scene/properties/AnimatedProperty.h>
#include <lumora/scene/properties/PrimitiveProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace lumora::zandel {
namespace {

using namespace test::content;

constexpr uint32_t Threads = 4;
const std::vector<int> NoneWrong(Threads, 0);

/// Runs `makeAndCheck(thread)` 200 times on each of `Threads` threads at once; answers how many checks failed on each.
template <class MakeAndCheck>
std::vector<int> CountWrongOnThreads(MakeAndCheck makeAndCheck)
{
    constexpr int Rounds = 200;
    std::vector<int> wrong(Threads, 0);
    std::vector<std::thread> threads;
    for (uint32_t thread = 0; thread < Threads; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < Rounds; ++round)
                wrong[thread] += !makeAndCheck(thread);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return wrong;
}

/// An object of one class that every thread makes, whose registrations end in properties of that thread's own.
struct Owner {
    static constexpr uint32_t Shared = 40;
    static constexpr uint32_t OwnIdBase = 1000;

    PropertyList list;
    RealAnimatedProperty properties[Shared + 2];

    explicit Owner(uint32_t thread)
    {
        for (uint32_t id = 0; id < Shared; ++id) {
            properties[id] = static_cast<float>(id);
            list.Register(id, &properties[id]);
        }
        for (uint32_t own = 0; own < 2; ++own)
            list.Register(OwnIdBase + 2 * thread + own, &properties[Shared + own]);
    }

    bool HoldsItsOwn(uint32_t thread) const
    {
        for (uint32_t id = 0; id < Shared; ++id) {
            if (list.GetProperty(id) != &properties[id])
                return false;
        }
        return list.GetProperty(OwnIdBase + 2 * thread) == &properties[Shared] &&
               list.GetProperty(OwnIdBase + 2 * thread + 1) == &properties[Shared + 1] &&
               !list.GetProperty(OwnIdBase + 2 * thread + 2);
    }
};

TEST(PropertyList, ObjectsMadeOnSeveralThreadsAtOnceShareTheirRegistriesSafely)
{
    EXPECT_EQ(CountWrongOnThreads([](uint32_t thread) { return std::make_unique<Owner>(thread)->HoldsItsOwn(thread); }),
              NoneWrong);
    const auto first = std::make_unique<Owner>(0);
    const auto second = std::make_unique<Owner>(0);
    EXPECT_EQ(SavedBy(first->list), SavedBy(second->list));
}

/// An object whose table registers its properties: the first object made finds the way through the registries, and
/// the others take it.
struct TableOwner {
    PrimitiveProperty<int> first;
    PropertyList list;
    RealAnimatedProperty second{0.0f};
    using Properties =
        PropertyTable<PropertyRow<"First"_id, &TableOwner::first>, PropertyRow<"Second"_id, &TableOwner::second>>;

    TableOwner() { Properties::Register(*this, list); }

    bool HoldsItsOwn() const
    {
        return list.GetProperty("First"_id) == &first && list.GetProperty("Second"_id) == &second &&
               list.GetPropertyId(&second) == "Second"_id;
    }
};

TEST(PropertyList, ObjectsOfOneTableMadeOnSeveralThreadsAtOnceEachRegisterTheirOwn)
{
    EXPECT_EQ(CountWrongOnThreads([](uint32_t) { return std::make_unique<TableOwner>()->HoldsItsOwn(); }), NoneWrong);
}

/// A base's property, registered by hand, and then a table's, as a derived class registers them.
struct LateTableOwner {
    PrimitiveProperty<int> base;
    PropertyList list;
    PrimitiveProperty<int> own;
    using Properties = PropertyTable<PropertyRow<"LateOwn"_id, &LateTableOwner::own>>;

    LateTableOwner()
    {
        list.Register("LateBase"_id, &base);
        Properties::Register(*this, list);
    }
};

TEST(PropertyList, ATableRegistersOnceTheSharedRegistriesAreSpent)
{
    // One list of ever more ids takes what the shared registries may hold, so that the lists after it keep registries
    // of their own, each of which the next registration frees.
    PropertyList spender;
    PrimitiveProperty<int> property;
    for (uint32_t id = 1; id <= 1000; ++id)
        ASSERT_TRUE(spender.Register(id, &property));
    // And lists of one id each the rest of the last block.
    for (uint32_t id = 1; id <= 2000; ++id)
        ASSERT_TRUE(PropertyList().Register(Owner::OwnIdBase + id, &property));

    for (int round = 0; round < 2; ++round) {
        const auto owner = std::make_unique<LateTableOwner>();
        EXPECT_EQ(owner->list.GetProperty("LateBase"_id), &owner->base);
        EXPECT_EQ(owner->list.GetProperty("LateOwn"_id), &owner->own);
    }
}

} // namespace
} // namespace lumora::zandel
