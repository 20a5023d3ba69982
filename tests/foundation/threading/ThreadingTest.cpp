/*
 * Exercises the mutex, events, event groups, threads, the timer and the ticket counter, often by
 * letting a second thread wait while the test thread signals. OnAnotherThread starts that second
 * thread, and IsReady tells whether it has come back, giving it a millisecond to do so. Thread
 * objects have a system thread before they are started and run their body once started or waited
 * for; a Body, captured traces and the kernel's list of tasks make this visible.
 */
#include "support/TraceCapture.h"

#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/foundation/threading/EventGroup.h>
#include <lumora/foundation/threading/TakeANumber.h>
#include <lumora/foundation/threading/Thread.h>
#include <lumora/foundation/threading/Timer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace lumora {
namespace {

template <class Work>
auto OnAnotherThread(Work work)
{
    return std::async(std::launch::async, work);
}

template <class Result>
bool IsReady(const std::future<Result>& result)
{
    return result.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready;
}

TEST(Mutex, IsFreeOnlyAfterAsManyUnlocksAsLocks)
{
    Mutex mutex;
    // Has to ask from another thread, as the owner can lock the mutex again at will; Unlock
    // returns the number of holds left.
    const auto isFree = [&] { return OnAnotherThread([&] { return mutex.TryLock() && mutex.Unlock() == 0; }).get(); };
    {
        const ScopedLock outer(&mutex), nothing(nullptr);
        ASSERT_TRUE(mutex.Lock());
        mutex.Unlock();
        EXPECT_FALSE(isFree());
    }
    EXPECT_TRUE(isFree());
}

TEST(Mutex, IsNotDestroyedWhileItIsHeld)
{
    if (!ZANDEL_ASSERTIONS)
        GTEST_SKIP() << "assertions are off in this build";

    const auto held = std::make_unique<Mutex>();
    held->Lock();
    // The death test deletes the mutex in a child process, so in this one it still exists and can
    // be unlocked.
    EXPECT_DEATH(delete held.get(), "a mutex was destroyed while it was held");
    held->Unlock();
}

TEST(Event, OnlyAnAutomaticOneIsResetByWaiting)
{
    Event automatic(u"", false, true);
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));
    automatic.Signal();
    // Pulse takes the pending signal away from an automatic event, while a signalled manual one,
    // further down, keeps it.
    automatic.Pulse();
    EXPECT_FALSE(automatic.Wait(0));

    ManualResetEvent manual;
    manual.Pulse();
    EXPECT_FALSE(manual.Wait(0));
    manual.Signal();
    manual.Pulse();
    EXPECT_TRUE(manual.Wait(0) && manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));
}

TEST(Event, TimedWaitLastsItsWholeLimit)
{
    const auto start = std::chrono::system_clock::now();
    EXPECT_FALSE(ManualResetEvent().Wait(1050));
    EXPECT_GE(std::chrono::system_clock::now() - start, std::chrono::milliseconds(1050));
}

TEST(Event, OneSignalPassesOneWait)
{
    Event event(u"", false, false);
    for (int round = 0; round < 200; ++round) {
        auto waiter = OnAnotherThread([&] { return event.Wait(); });
        Platform::Sleep(round % 2);
        event.Signal();
        // Either side may win the signal. If this wait took it, the other thread must still be
        // waiting and needs a second one.
        if (event.Wait(0)) {
            ASSERT_FALSE(IsReady(waiter));
            event.Signal();
        }
        ASSERT_TRUE(waiter.get());
        ASSERT_FALSE(event.Wait(0));
    }
}

TEST(Event, PulseReleasesWaitersAndLeavesNothingSignalled)
{
    for (const bool manualReset : {false, true}) {
        Event event(u"", manualReset, false);
        const EventGroup group(List<const Event*>{&event});
        auto first = OnAnotherThread([&] { return event.Wait(); });
        auto second = OnAnotherThread([&] { return event.Wait(); });
        // A pulse reaches only threads that are already waiting, and there is no telling when they
        // are, so it is repeated until both are through.
        while (!IsReady(first) || !IsReady(second))
            event.Pulse();
        EXPECT_TRUE(first.get() && second.get());
        EXPECT_FALSE(event.Wait(0));
        EXPECT_EQ(group.Wait(0), 0u);
    }
}

TEST(EventGroup, MaskMirrorsTheMembersFromTheStart)
{
    ManualResetEvent early, late;
    Event automatic(u"", false, false);
    early.Signal();
    {
        // Bits follow the order of the list: early is 1, late is 2 and automatic is 4.
        const EventGroup group(List<const Event*>{&early, &late, &automatic});
        EXPECT_EQ(group.Wait(0), 1u);
        early.Reset();
        auto waiter = OnAnotherThread([&] { return group.Wait(); });
        EXPECT_FALSE(IsReady(waiter));
        late.Signal();
        EXPECT_EQ(waiter.get(), 2u);

        automatic.Signal();
        // 2 + 4 = 6. Asking the group doesn't use up the automatic signal, so the event's own wait
        // still succeeds, and that clears the bit.
        EXPECT_EQ(group.Wait(0), 6u);
        EXPECT_TRUE(automatic.Wait(0));
        late.Reset();
        EXPECT_EQ(group.Wait(1), 0u);
    }
    // The group is gone by now, and signalling a former member must not reach for it.
    late.Signal();
}

TEST(EventGroup, MembersAfterThe32ndHaveNoBit)
{
    ManualResetEvent events[33];
    List<const Event*> members;
    for (const Event& event : events)
        members.Add(&event);
    const EventGroup group(members);
    events[32].Signal();
    EXPECT_EQ(group.Wait(0), 0u);
    events[31].Signal();
    EXPECT_EQ(group.Wait(0), 0x80000000u);
}

// Holds the code a thread runs. The thread is given a plain pointer to it, so a Body must outlive
// the run of the threads it makes.
struct Body {
    int Run()
    {
        work();
        return 0;
    }

    Ref<Thread> MakeThread(const String& name = u"Test") { return new Thread({this, &Body::Run}, name); }

    std::function<void()> work;
};

TEST(Thread, RunsOnlyOnceStartedAndCarriesItsName)
{
    // Linux keeps 15 characters of a thread name: here the prefix qv: and 12 of the given ones.
    const std::pair<String, std::string_view> cases[] = {{u"", "qv:unnamed"}, {u"TextLayoutThread", "qv:TextLayoutTh"}};
    for (const auto& [name, systemName] : cases) {
        Utf8String seen;
        Body body{[&] { Thread::GetCurrentThreadName(seen); }};
        const Ref<Thread> thread = body.MakeThread(name);
        EXPECT_TRUE(thread->SetPriority(19));
        EXPECT_EQ(thread->GetPriority(), 19);
        EXPECT_TRUE(seen.IsNull());
        // Nothing has called Start; the wait itself starts the thread and then lasts until the
        // body is done.
        EXPECT_TRUE(thread->WaitForFinish());
        EXPECT_EQ(seen.GetView(), systemName);
        EXPECT_FALSE(thread->GetId().IsValid());
    }
}

TEST(Thread, WaitTimesOutWhileTheBodyRunsExceptOnTheThreadItself)
{
    ManualResetEvent proceed;
    Ref<Thread> thread;
    Body body{[&] {
        // A thread waiting for its own end would never return, so this call answers true at once.
        EXPECT_TRUE(thread->IsCurrent() && thread->WaitForFinish());
        proceed.Wait();
    }};
    thread = body.MakeThread();
    EXPECT_FALSE(thread->IsCurrent());
    EXPECT_FALSE(thread->WaitForFinish(5));
    proceed.Signal();
    EXPECT_TRUE(thread->WaitForFinish());
}

TEST(Thread, DetachesWhenItHoldsTheLastReference)
{
    const test::TraceCapture traces;
    ManualResetEvent dropped;
    Body body{[&] { dropped.Wait(); }};
    // The temporary reference ends with this statement while the body is held up by the event,
    // which leaves the running thread as the last holder.
    body.MakeThread()->Start();
    dropped.Signal();
    // There is no reference left to wait on, so the trace tells when the thread has finished with
    // body.
    while (!traces.Contains("platform_thread_proc leave"))
        Platform::Sleep(1);
    EXPECT_TRUE(traces.Contains("Thread is detached due to no waiters, result=0")) << traces.GetText();
    EXPECT_TRUE(traces.Contains("refCount=0"));
}

int CountSystemThreads()
{
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

TEST(Thread, OneThatWasNeverStartedEndsWithItsLastReferenceAndRunsNothing)
{
    std::atomic<int> runs = 0;
    Body body{[&] { ++runs; }};
    // A runtime may start a helper of its own with the first thread.
    EXPECT_TRUE(body.MakeThread()->WaitForFinish());
    const int before = CountSystemThreads();
    {
        std::vector<Ref<Thread>> threads;
        for (int i = 0; i < 10; ++i)
            threads.push_back(body.MakeThread());
        EXPECT_EQ(CountSystemThreads(), before + 10);
    }
    const int afterDropping = CountSystemThreads();
    EXPECT_EQ(afterDropping, before);
    EXPECT_EQ(runs, 1);

    // Started ones still run to the end, whoever lets go first.
    body.MakeThread()->Start();
    const Ref<Thread> waited = body.MakeThread();
    EXPECT_TRUE(waited->WaitForFinish());
    // The first of these two threads has nobody waiting for it, so its end is polled for, up to
    // 5000 sleeps of 1 ms.
    for (int ms = 0; ms < 5000 && CountSystemThreads() != afterDropping; ++ms)
        Platform::Sleep(1);
    EXPECT_EQ(CountSystemThreads(), afterDropping);
    EXPECT_EQ(runs, 3);
}

TEST(Thread, ProcessNameIsTheFirstArgument)
{
    String name;
    ASSERT_TRUE(Thread::GetProcessName(name));
    EXPECT_EQ(Utf8String(name).GetView(), program_invocation_name);
}

TEST(Timer, CountsOnlyWhileRunning)
{
    Timer timer;
    EXPECT_EQ(timer.GetTime(), 0.0f);
    timer.Start();
    Platform::Sleep(20);
    timer.Stop();
    const float first = timer.GetTime();
    EXPECT_GE(first, 0.020f);
    Platform::Sleep(30);
    EXPECT_EQ(timer.GetTime(), first);
    EXPECT_EQ(timer.GetElapsedTime(), 0.0f);

    // Read before Start, so this span encloses the timed one and bounds it from above; the extra
    // tick allows for rounding.
    const unsigned int restart = Platform::GetPerformanceTimer();
    timer.Start();
    Platform::Sleep(10);
    EXPECT_GE(timer.GetElapsedTime(), 0.010f);
    const float second = timer.GetTime() - first;
    EXPECT_GT(second, 0.009f);
    EXPECT_LT(second, Timer::PerformanceClock::ToSeconds(Platform::GetPerformanceTimer() - restart + 1));
}

TEST(TakeANumber, ServesOneTicketAtATime)
{
    TakeANumber counter;
    EXPECT_EQ(counter.AssignNext(), 1337);
    EXPECT_EQ(counter.AssignNext(), 1338);
    EXPECT_FALSE(counter.Wait(1337, 0));
    auto second = OnAnotherThread([&] { return counter.Wait(1338); });
    // Process names the ticket now being served: 1337 counts as finished, but 1338 doesn't until
    // Process(0) ends its turn.
    counter.Process(1338);
    EXPECT_TRUE(counter.Wait(1337, 0));
    EXPECT_FALSE(counter.Wait(1338, 5));
    EXPECT_FALSE(IsReady(second));
    counter.Process(0);
    EXPECT_TRUE(second.get());
}

} // namespace
} // namespace lumora
