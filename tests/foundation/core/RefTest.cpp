/*
 * Follows reference counts and destructor runs through copies, moves, adoption, threads and sole
 * ownership. Link adds to a counter of the test when it dies, so a leak shows as too few deaths
 * and a double release as too many.
 */
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/core/ScopedPointer.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace lumora {
namespace {

struct Link : Referenced {
    explicit Link(int& deaths) : deaths(deaths) {}
    ~Link() override { ++deaths; }

    int& deaths;
    Ref<Link> next;
};

TEST(Ref, CountsCopiesButNotMovesOrAdoptions)
{
    int deaths = 0;
    Link* link = new Link(deaths);
    EXPECT_EQ(link->GetReferenceCount(), 0);

    Ref<Link> first = link;
    EXPECT_TRUE(link->IsUnique());
    Ref<Referenced> copy = first;
    Ref<Referenced> moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(link->GetReferenceCount(), 2);

    // The cast makes a third reference, Detach gives it up without releasing it, and `false`
    // adopts it without counting again, so the count is 3.
    Ref<Link> adopted(static_pointer_cast<Link>(copy).Detach(), false);
    EXPECT_EQ(link->GetReferenceCount(), 3);
    EXPECT_EQ(MakeRef<Link>(*link)->GetReferenceCount(), 1) << "a copy of the object has a count of its own";

    // The copied Link above has already died and added to the counter.
    deaths = 0;
    copy = moved = nullptr;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(adopted.Detach()->Release(), 0);
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, SurvivesAssignmentFromWhatOnlyTheOldObjectHolds)
{
    int deaths = 0;
    Ref<Link> head = new Link(deaths);
    head->next = new Link(deaths);
    head->next->next = new Link(deaths);

    head = head.Get();
    EXPECT_EQ(deaths, 0);
    // The new value lies inside the old object, which alone keeps it alive. It has to be secured
    // before the old object is released.
    head = head->next;
    EXPECT_EQ(deaths, 1);
    head = std::move(head->next);
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(head->IsUnique());
}

TEST(Ref, TakenInsideADestructorDoesNotDestroyAgain)
{
    struct First {
        virtual ~First() = default;
    };
    struct Second : First, NonVirtualReferenced {
        explicit Second(std::vector<unsigned int>& counts) : counts(counts) {}
        ~Second() override
        {
            // Releasing this reference must not bring the count to zero again; a single entry in
            // `counts` shows that the destructor ran once.
            Ref<Second>(this).Reset();
            counts.push_back(GetReferenceCount());
        }
        std::vector<unsigned int>& counts;
    };

    std::vector<unsigned int> counts;
    MakeRef<Second>(counts);
    EXPECT_EQ(counts, std::vector<unsigned int>{0x82345678});
}

TEST(Ref, IsSharedBetweenThreads)
{
    int deaths = 0;
    std::vector<std::thread> threads;
    Ref<Link> shared = new Link(deaths);
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([shared] {
            for (int copies = 0; copies < 20000; ++copies)
                Ref<Link> copy = shared;
        });
    }
    // From here only the threads hold the object, and whichever lets go last destroys it.
    shared.Reset();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(deaths, 1);
}

TEST(ScopedPointer, DeletesWhatItOwnsOnce)
{
    int deaths = 0;
    {
        ScopedPointer<Referenced> owner = MakeScoped<Link>(deaths);
        owner = MakeScoped<Link>(deaths);
        EXPECT_EQ(deaths, 1);
        const ScopedPointer<Link[]> array(new Link[2]{Link(deaths), Link(deaths)});
    }
    // One death from the reassignment, one from the owner and two from the array.
    EXPECT_EQ(deaths, 4);
}

} // namespace
} // namespace lumora
