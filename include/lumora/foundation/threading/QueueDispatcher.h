#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/threading/Dispatcher.h>
#include <lumora/foundation/threading/Event.h>

namespace lumora {

/// A first-in, first-out dispatcher; its owner decides which thread drains it, and when.
///
/// Executing and cancelling exclude each other; queueing waits for neither. An operation may queue and cancel on
/// its own dispatcher. Two threads that each cancel on the queue that the other is executing will deadlock.
class ZANDEL_API QueueDispatcher : public Dispatcher {
public:
    QueueDispatcher();
    /// Cancels what is still queued.
    ~QueueDispatcher() override;

    void CancelOperationsByKey(const void* key) override;
    void CancelAllOperations() override;
    void EnqueueOperation(const Ref<OperationBase>& operation) override;

    /// Executes the oldest operation, waiting up to `ms` for one. True when one was executed.
    bool ExecuteNextOperation(unsigned int ms);
    /// Executes operations until none is left, those queued meanwhile included.
    void ExecuteEnqueuedOperations();
    /// Executes only the operations that are queued now.
    void ExecuteCurrentlyEnqueuedOperations();

    /// Signalled exactly while operations are queued; meant for an `EventGroup`.
    const Event& GetNonEmptyEvent() const { return m_nonEmpty; }

private:
    struct Canceler;
    struct Executing;

    bool ExecuteOldest(uint64_t endPosition);
    bool IsKeyPending(const void* key);
    Ref<OperationBase> Dequeue(uint64_t endPosition = UINT64_MAX);
    Ref<OperationBase> TakeOldest(uint64_t endPosition);
    Ref<OperationBase> FindNext(Canceler& canceler);
    uint64_t GetEndPosition();

    Mutex m_executionMutex;
    /// Guards what follows. Never held while an operation runs or is cancelled.
    Mutex m_queueMutex;
    /// The entries before `m_head` have been taken.
    List<Ref<OperationBase>> m_queue;
    unsigned int m_head = 0;
    /// How many operations were ever taken, which makes it the position of the oldest one still queued.
    uint64_t m_taken = 0;
    /// The operations that are running, the innermost first; an operation may execute others of its queue.
    const Executing* m_executing = nullptr;
    ManualResetEvent m_nonEmpty;
};

} // namespace lumora
