#pragma once

#include <lumora/foundation/threading/QueueDispatcher.h>
#include <lumora/foundation/threading/Thread.h>

namespace lumora {

/// A queue with a thread of its own, which executes operations from `Start` until `Stop`.
class ZANDEL_API WorkerThread : public QueueDispatcher {
public:
    WorkerThread();
    /// Stops the thread, waits for it, and cancels what is still queued.
    ~WorkerThread() override;

    void Start();
    /// Ends the thread after the operation that it is at, and waits for that if asked to.
    void Stop(bool wait);
    /// The thread's body.
    int Run();

private:
    Event m_stop;
    Ref<Thread> m_thread;
};

} // namespace lumora
