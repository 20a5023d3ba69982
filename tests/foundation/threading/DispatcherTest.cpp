/*
 * Checks in which order dispatched operations run and what becomes of those that are cancelled.
 * Test calls append letters to one string, so its text shows which of them ran and when. Each
 * dispatch takes a ticket, and waiting on the returned operation succeeds once that ticket has
 * been served, whether the call ran or was cancelled. The string has no lock, so tests read it
 * after waiting for the work or stopping the dispatcher.
 */
#include <lumora/foundation/threading/InlineDispatcher.h>
#include <lumora/foundation/threading/WorkerThread.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

namespace lumora {
namespace {

using Action = std::function<void()>;

// Lets a test see when a call is released: onDestroy runs in the destructor, when the last
// reference goes.
struct Job : Referenced {
    explicit Job(Action run, Action destroy = nullptr) : onRun(std::move(run)), onDestroy(std::move(destroy)) {}

    ~Job() override
    {
        if (onDestroy)
            onDestroy();
    }

    void Run() { onRun(); }

    Action onRun, onDestroy;
};

Ref<Functor<void>> Call(Action run, Action destroy = nullptr)
{
    return MakeMemberFunctor(Ref<Job>(new Job(std::move(run), std::move(destroy))), &Job::Run);
}

class Dispatchers : public testing::Test {
protected:
    Ref<Functor<void>> Write(char letter, Action destroy = nullptr)
    {
        return Call([this, letter] { calls += letter; }, std::move(destroy));
    }

    std::string calls;
    // Its address serves as the key; the value plays no part.
    const int key = 0;
    QueueDispatcher queue;
};

TEST_F(Dispatchers, QueueKeepsItsOrderWhileItIsFilledAndDrained)
{
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        queue.Dispatch(Write(letter));
        // Two letters in three are followed by one execution, which takes the oldest operation, so
        // the queue grows slowly and holds eight operations after the loop.
        if (letter % 3 != 0) {
            EXPECT_TRUE(queue.ExecuteNextOperation(0));
        }
    }
    EXPECT_TRUE(queue.GetNonEmptyEvent().Wait(0));
    queue.ExecuteEnqueuedOperations();
    EXPECT_EQ(calls, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_FALSE(queue.GetNonEmptyEvent().Wait(0));
    EXPECT_FALSE(queue.ExecuteNextOperation(1));
}

TEST_F(Dispatchers, OperationCancelledByKeyDropsItsCallAndServesItsTicketInTurn)
{
    const auto first = queue.Dispatch(Write('a', [&] { calls += '~'; }), &key);
    queue.Dispatch(Write('b'));
    const auto last = queue.Dispatch(Write('c'), &key);
    // The call is dropped at once, as its destroy action shows, but its ticket stays unserved
    // until the queue comes to it.
    queue.CancelOperationsByKey(&key);
    EXPECT_EQ(calls, "~");
    EXPECT_FALSE(first->Wait(0));
    queue.ExecuteEnqueuedOperations();
    EXPECT_EQ(calls, "~b");
    EXPECT_TRUE(last->Wait(0));
}

TEST_F(Dispatchers, DestructorOfACancelledCallMayUseTheQueue)
{
    // Runs in the destructor of the cancelled 'b', in the middle of CancelOperationsByKey, and so
    // re-enters the queue. The 'z' is dispatched after everything was cancelled and must survive.
    const auto refill = [&] {
        queue.CancelAllOperations();
        queue.Dispatch(Write('z'));
    };
    queue.Dispatch(Write('a'));
    queue.Dispatch(Write('b', refill), &key);
    queue.Dispatch(Write('c'), &key);
    queue.CancelOperationsByKey(&key);
    queue.ExecuteEnqueuedOperations();
    EXPECT_EQ(calls, "z");
}

TEST_F(Dispatchers, CurrentOperationsExcludeLaterOnesAndCanCancelEachOther)
{
    // The 'z' added here comes too late for the current batch and waits for the second one, while
    // 'a' belongs to this batch but is cancelled before its turn.
    queue.Dispatch(Call([&] {
        queue.Dispatch(Write('z'));
        queue.CancelOperationsByKey(&key);
    }));
    queue.Dispatch(Write('a'), &key);
    queue.Dispatch(Write('b'));
    queue.ExecuteCurrentlyEnqueuedOperations();
    EXPECT_EQ(calls, "b");

    queue.Dispatch(Call([&] { queue.CancelAllOperations(); }));
    const auto cancelled = queue.Dispatch(Write('c'));
    queue.ExecuteCurrentlyEnqueuedOperations();
    EXPECT_EQ(calls, "bz");
    EXPECT_TRUE(cancelled->Wait(0));
}

TEST_F(Dispatchers, ShutdownCancelsUntilEnabled)
{
    const auto queued = queue.Dispatch(Write('a'));
    queue.ShutdownDispatcher();
    EXPECT_TRUE(queued->Wait(0));
    const auto refused = queue.Dispatch(Write('b'));
    queue.EnableDispatcher();
    queue.Dispatch(Write('c'));
    queue.ExecuteEnqueuedOperations();
    EXPECT_EQ(calls, "c");
    EXPECT_TRUE(refused->IsCancelled() && refused->Wait(0));
}

TEST_F(Dispatchers, ShutdownWaitsForARunningOperationThatDispatches)
{
    ManualResetEvent running;
    WorkerThread worker;
    worker.Start();
    worker.Dispatch(Call([&] {
        running.Signal();
        // Ends only once shutdown refuses new work, so shutdown has to do that before it waits for
        // this operation; the other way round both would wait forever.
        while (!worker.Dispatch(Call([] {}))->IsCancelled())
            std::this_thread::yield();
        calls += 'a';
    }));
    running.Wait();
    worker.ShutdownDispatcher();
    EXPECT_EQ(calls, "a");
}

TEST_F(Dispatchers, IdleWorkerCanBeCancelledOn)
{
    WorkerThread worker;
    worker.Start();
    for (const char letter : {'a', 'b'}) {
        EXPECT_TRUE(worker.Dispatch(Write(letter))->Wait());
        worker.CancelOperationsByKey(&key);
        worker.CancelAllOperations();
    }
    EXPECT_EQ(calls, "ab");
}

TEST_F(Dispatchers, CancellingWaitsOnlyForAnOperationWithTheKey)
{
    ManualResetEvent running, release;
    WorkerThread worker;
    worker.Start();
    Ref<Functor<void>> block = Call([&] {
        running.Signal();
        release.Wait();
    });
    const auto blocked = worker.Dispatch(std::move(block), &key);
    running.Wait();
    const int otherKey = 0;
    auto unrelated = std::async(std::launch::async, [&] { worker.CancelOperationsByKey(&otherKey); });
    EXPECT_EQ(unrelated.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto related = std::async(std::launch::async, [&] { worker.CancelOperationsByKey(&key); });
    EXPECT_EQ(related.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.Signal();
    related.get();
    EXPECT_TRUE(blocked->Wait(0));
}

TEST_F(Dispatchers, WorkerThatWasNeverStartedRunsItsLoopOnce)
{
    Ref<OperationBase> left;
    {
        WorkerThread worker;
        worker.Dispatch(Write('a'));
        left = worker.Dispatch(Write('b'));
        // By the end of this scope one operation, 'a', has run although there was no thread; 'b'
        // doesn't run, yet waiting for it succeeds.
        worker.Stop(true);
    }
    EXPECT_EQ(calls, "a");
    EXPECT_TRUE(left->Wait(0));
}

TEST_F(Dispatchers, InlineDispatcherOnlyQueuesFromInsideAnOperation)
{
    InlineDispatcher dispatcher;
    dispatcher.Dispatch(Call([&] {
        dispatcher.Dispatch(Write('b'));
        calls += 'a';
    }));
    EXPECT_EQ(calls, "ab");
}

TEST_F(Dispatchers, InlineDispatcherStrandsNothingWhenThreadsRace)
{
    InlineDispatcher dispatcher;
    const Ref<TakeANumber> counter = dispatcher.GetTicketCounter();
    const auto enqueue = [&] {
        // The ticket is taken before the enqueue, so two threads may enqueue in the opposite order
        // to their tickets. Both operations must have run once both threads are joined, or the
        // size falls short of 2 * round.
        dispatcher.EnqueueOperation(new Operation<void>(counter, counter->AssignNext(), nullptr, Write('x')));
    };
    for (size_t round = 1; round <= 300; ++round) {
        std::thread first(enqueue), second(enqueue);
        first.join();
        second.join();
        ASSERT_EQ(calls.size(), 2 * round);
    }
}

} // namespace
} // namespace lumora
