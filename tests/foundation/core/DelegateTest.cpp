/*
 * Exercises the callable types: a function holding one target, a functor that binds its arguments,
 * and events that call many subscribers in order. Most event tests use a fixture whose listeners
 * write their letter into one string, so the string shows who was called and when. A listener can
 * also run an action once, which changes the subscriptions or fires again in the middle of a
 * firing.
 */
#include "support/AllocationCounter.h"

#include <lumora/foundation/core/Event.h>
#include <lumora/foundation/core/Functor.h>
#include <lumora/foundation/diagnostics/Assert.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace lumora {
namespace {

struct Adder : Referenced {
    explicit Adder(int start = 0) : sum(start) {}
    int Add(int value) { return sum += value; }
    virtual int Plus(int value) const { return sum + value; }
    void AddFrom(const Ref<Adder>& other, int factor) { sum += other->sum * factor; }

    int sum;
};

// Shows that a pointer to Adder::Plus still dispatches virtually: called on a Doubler with 4 it
// gives 8.
struct Doubler : Adder {
    int Plus(int value) const override { return 2 * value; }
};

int Negate(int value)
{
    return -value;
}

using IntFunction = function<int(int)>;

TEST(Function, EmptyOneCallsNothingAndEqualsNothing)
{
    const IntFunction empty;
    // Calling an empty function yields a default result. It equals nothing, not even itself.
    EXPECT_EQ(empty(5), 0);
    EXPECT_EQ(empty.GetType(), -1);
    EXPECT_FALSE(empty.IsEqual(empty));
    EXPECT_FALSE(IntFunction(Negate).IsEqual(empty));
    EXPECT_TRUE(std::unique_ptr<IntFunction>(empty.Clone())->IsEmpty());
}

TEST(Function, HoldsCopiesAndMovesPlainTargetsWithoutAllocating)
{
    Adder adder(10);
    Doubler doubler;
    const test::AllocationCounter allocations;

    IntFunction original(&adder, &Adder::Add);
    IntFunction copy = original;
    // Giving the original a new target must not disturb the copy, which still adds to `adder`: 10
    // + 1 = 11.
    original = Negate;
    const IntFunction moved = std::move(copy);

    EXPECT_EQ(moved(1), 11);
    EXPECT_EQ(original(1), -1);
    EXPECT_EQ(IntFunction(&doubler, &Adder::Plus)(4), 8);
    // GetType() is 1 for a member function, 0 for a free one, -1 when empty and 2 for an event.
    EXPECT_EQ(moved.GetType(), 1);
    EXPECT_EQ(original.GetType(), 0);
    EXPECT_EQ(allocations.GetCount(), 0u);
}

TEST(Function, ComparesTargetsOfTheSameClassOnly)
{
    Doubler a, b;
    const IntFunction add(&a, &Adder::Add);
    EXPECT_TRUE(add.IsEqual(IntFunction(static_cast<Adder*>(&a), &Adder::Add)));
    // The comparison looks through the wrapper at the inner target.
    EXPECT_TRUE(add.IsEqual(IntFunction(add.Clone()))) << "a delegate inside a delegate";
    EXPECT_FALSE(add.IsEqual(IntFunction(&b, &Adder::Add)));
    EXPECT_FALSE(add.IsEqual(IntFunction(&a, &Adder::Plus)));
    EXPECT_FALSE(add.IsEqual(IntFunction(Negate)));
    EXPECT_TRUE(IntFunction(Negate).IsEqual(IntFunction(Negate)));
    EXPECT_FALSE(IntFunction(Negate).IsEqual(IntFunction([](int value) { return value; })));
}

TEST(Function, KeepsAnObjectGivenAsRefAlive)
{
    const Ref<Adder> adder(new Adder);
    IntFunction first(adder, &Adder::Add);
    IntFunction second = first;
    // Each function holds its own reference, so clearing one leaves the object alive for the
    // other.
    first.Clear();
    EXPECT_FALSE(adder->IsUnique());
    EXPECT_EQ(second(3), 3);
    second = nullptr;
    EXPECT_TRUE(adder->IsUnique());
}

TEST(Functor, OwnsItsObjectAndCopiesOfItsArguments)
{
    const Ref<Adder> target(new Adder), source(new Adder(7));
    int factor = 2;
    Ref<Functor<void>> call = MakeMemberFunctor(target, &Adder::AddFrom, source, factor);
    // The functor took its copy of the factor earlier, so the sum is 7 * 2 = 14 and not 700.
    factor = 100;
    EXPECT_FALSE(target->IsUnique() || source->IsUnique());
    call->Invoke();
    EXPECT_EQ(target->sum, 14);
    call = nullptr;
    EXPECT_TRUE(target->IsUnique() && source->IsUnique());
    // A null object still gives a functor, but one that is not bound.
    EXPECT_FALSE(MakeMemberFunctor(Ref<Adder>(), &Adder::Add, 1)->IsBound());
}

/// Listeners that write their letter when they are called, and then do what the test has asked of them, once.
class Subscribers : public testing::Test {
protected:
    struct Listener {
        void OnFired()
        {
            calls += letter;
            // The action is taken out before it runs, so a nested firing that reaches this
            // listener again does not repeat it.
            if (const std::function<void()> action = std::exchange(once, nullptr))
                action();
        }

        std::string& calls;
        char letter;
        std::function<void()> once = nullptr;
    };

    // `d` stays unsubscribed, for the tests that add a listener later.
    void SetUp() override
    {
        for (Listener* listener : {&a, &b, &c})
            Subscribe(*listener);
    }

    void Subscribe(Listener& listener) { fired.Subscribe(&listener, &Listener::OnFired); }
    void Unsubscribe(Listener& listener) { fired.Unsubscribe(&listener, &Listener::OnFired); }

    std::string Fire()
    {
        fired();
        return std::exchange(calls, {});
    }

    event<void()> fired;
    std::string calls;
    Listener a{calls, 'a'}, b{calls, 'b'}, c{calls, 'c'}, d{calls, 'd'};
};

TEST_F(Subscribers, CallsEachPairOnceInSubscriptionOrder)
{
    // Subscribing a pair again and removing an unknown one both change nothing. A pair that was
    // removed and comes back goes to the end.
    Subscribe(a);
    Unsubscribe(d);
    EXPECT_EQ(Fire(), "abc");
    Unsubscribe(a);
    EXPECT_EQ(Fire(), "bc");
    Subscribe(a);
    EXPECT_EQ(Fire(), "bca");
}

TEST_F(Subscribers, SubscriberRemovedDuringAFiringIsNotCalled)
{
    a.once = [&] {
        Unsubscribe(a);
        Unsubscribe(b);
    };
    EXPECT_EQ(Fire(), "ac");
    EXPECT_EQ(Fire(), "c");
}

TEST_F(Subscribers, SubscriberAddedDuringAFiringWaitsForTheNext)
{
    c.once = [&] { Subscribe(d); };
    EXPECT_EQ(Fire(), "abc");

    a.once = [&] {
        // The order goes from abcd to acdb, adbc and adcb. Subscribed anew, b and c count as added
        // during this firing and wait for the next.
        for (Listener* listener : {&b, &c, &b}) {
            Unsubscribe(*listener);
            Subscribe(*listener);
        }
    };
    EXPECT_EQ(Fire(), "ad");
    EXPECT_EQ(Fire(), "adcb");
}

TEST_F(Subscribers, ChangesInANestedFiringReachTheOuterOne)
{
    a.once = [&] {
        Subscribe(d);
        fired();
        calls += '|';
    };
    d.once = [&] {
        Unsubscribe(a);
        Unsubscribe(b);
    };
    // The nested firing starts after d subscribed and calls a, b, c and d. Back in the outer one,
    // b is gone and d is still too new, so only c follows.
    EXPECT_EQ(Fire(), "aabcd|c");
}

TEST_F(Subscribers, CloneHasTheSameSubscribersButEqualsOnlyItself)
{
    const std::unique_ptr<event<void()>> clone(fired.Clone());
    Unsubscribe(b);
    clone->Invoke();
    EXPECT_EQ(calls, "abc");
    EXPECT_EQ(fired.GetType(), 2);
    EXPECT_TRUE(fired.IsEqual(fired));
    EXPECT_FALSE(fired.IsEqual(*clone));
}

TEST_F(Subscribers, OnlyANewSubscriptionAllocates)
{
    Adder adder;
    event<void(int)> silent;
    unlocked_event<void(int)> changed;
    const test::AllocationCounter allocations;
    silent(1);
    changed.Subscribe(&adder, &Adder::Add);
    changed.Subscribe(&adder, &Adder::Add);
    changed(5);
    fired();
    // The single allocation is the first Subscribe; the repeated pair, the empty event and the
    // firings need none. The counter starts after the fixture has subscribed its own listeners.
    EXPECT_EQ(allocations.GetCount(), 1u);
    EXPECT_EQ(adder.sum, 5);
}

TEST(Event, OutlivesItsOwnFirings)
{
    if (!ZANDEL_ASSERTIONS)
        GTEST_SKIP() << "assertions are off in this build";

    // Static, because a lambda that becomes a plain function pointer cannot capture. The death
    // happens in a child process, so this one still owns the event and deletes it below.
    static unlocked_event<void()>* doomed = nullptr;
    doomed = new unlocked_event<void()>;
    doomed->Subscribe(+[] { delete doomed; });
    EXPECT_DEATH((*doomed)(), "an event was destroyed while it fired");
    delete doomed;
}

TEST_F(Subscribers, LockingEventSerialisesThreads)
{
    constexpr int Rounds = 2000;
    Adder shared;
    event<void(int)> counted;
    const auto work = [&] {
        // Firings of either thread may reach this object, so it is unsubscribed before it goes out
        // of scope.
        Adder own;
        counted.Subscribe(&shared, &Adder::Add);
        for (int round = 0; round < Rounds; ++round) {
            counted.Subscribe(&own, &Adder::Add);
            counted(1);
            counted.Unsubscribe(&own, &Adder::Add);
        }
    };
    std::thread other(work);
    work();
    other.join();
    // Both threads subscribe the same pair, which counts once, so it is called once for each of
    // the 4000 firings. The addition is not atomic; an exact sum needs the event's lock.
    EXPECT_EQ(shared.sum, 2 * Rounds);
}

} // namespace
} // namespace lumora
