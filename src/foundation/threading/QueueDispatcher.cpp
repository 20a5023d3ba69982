#include <lumora/foundation/threading/QueueDispatcher.h>

#include <algorithm>

namespace lumora {

/// A cancellation on its way through the queue. It counts positions and not indexes, because cancelling destroys what
/// a call has bound, and those destructors may change the queue.
struct QueueDispatcher::Canceler {
    const void* key;
    uint64_t endPosition;
    uint64_t position = 0;
};

/// An operation that has been taken from the queue and not yet finished. It lives on the stack of the executing thread.
struct QueueDispatcher::Executing {
    const OperationBase* operation;
    const Executing* outer;
};

QueueDispatcher::QueueDispatcher() = default;

QueueDispatcher::~QueueDispatcher()
{
    QueueDispatcher::CancelAllOperations();
}

void QueueDispatcher::EnqueueOperation(const Ref<OperationBase>& operation)
{
    const ScopedLock lock(m_queueMutex);
    const bool wasEmpty = m_queue.IsEmpty();
    if (operation && m_queue.Add(operation) && wasEmpty)
        m_nonEmpty.Signal();
}

bool QueueDispatcher::ExecuteNextOperation(unsigned int ms)
{
    // The wait comes before the execution mutex, or nobody could cancel on an idle queue.
    if (!m_nonEmpty.Wait(ms))
        return false;

    const ScopedLock lock(m_executionMutex);
    return ExecuteOldest(UINT64_MAX);
}

void QueueDispatcher::ExecuteEnqueuedOperations()
{
    while (ExecuteNextOperation(0)) {
    }
}

void QueueDispatcher::ExecuteCurrentlyEnqueuedOperations()
{
    const ScopedLock lock(m_executionMutex);
    // The operations stay queued until their turn, where an earlier one can still cancel them.
    const uint64_t end = GetEndPosition();
    while (ExecuteOldest(end)) {
    }
}

void QueueDispatcher::CancelOperationsByKey(const void* key)
{
    // Whoever cancels on every change of an object need not wait for an operation that belongs to another one.
    if (!IsKeyPending(key))
        return;
    const ScopedLock lock(m_executionMutex);
    Canceler canceler{key, GetEndPosition()};
    while (const Ref<OperationBase> operation = FindNext(canceler))
        operation->Cancel();
}

void QueueDispatcher::CancelAllOperations()
{
    const ScopedLock lock(m_executionMutex);
    while (const Ref<OperationBase> operation = Dequeue()) {
        operation->Cancel();
        Execute(operation);
    }
}

/// Executes the oldest operation, provided that it lies before `endPosition`; false when there is none.
bool QueueDispatcher::ExecuteOldest(uint64_t endPosition)
{
    Ref<OperationBase> operation;
    Executing executing{nullptr, nullptr};
    {
        // It is marked as running in the same step that takes it, so that no cancellation misses it.
        const ScopedLock lock(m_queueMutex);
        operation = TakeOldest(endPosition);
        if (!operation)
            return false;
        executing = {operation.Get(), std::exchange(m_executing, &executing)};
    }
    Execute(operation);
    const ScopedLock lock(m_queueMutex);
    m_executing = executing.outer;
    return true;
}

/// Whether an operation with the key is queued or running.
bool QueueDispatcher::IsKeyPending(const void* key)
{
    const ScopedLock lock(m_queueMutex);
    for (const Executing* executing = m_executing; executing; executing = executing->outer) {
        if (executing->operation->GetKey() == key)
            return true;
    }
    for (unsigned int i = m_head; i < m_queue.GetCount(); ++i) {
        if (m_queue[i]->GetKey() == key)
            return true;
    }
    return false;
}

Ref<OperationBase> QueueDispatcher::Dequeue(uint64_t endPosition)
{
    const ScopedLock lock(m_queueMutex);
    return TakeOldest(endPosition);
}

/// Takes the oldest operation, provided that it lies before `endPosition`. The caller holds the queue mutex.
Ref<OperationBase> QueueDispatcher::TakeOldest(uint64_t endPosition)
{
    if (m_queue.IsEmpty() || m_taken >= endPosition)
        return {};

    Ref<OperationBase> operation = std::move(m_queue[m_head++]);
    ++m_taken;
    // Closing the gap only once it is half of the list keeps draining linear.
    if (m_head >= m_queue.GetCount() - m_head)
        m_queue.RemoveAt(0, std::exchange(m_head, 0));
    if (m_queue.IsEmpty())
        m_nonEmpty.Reset();
    return operation;
}

/// The next queued operation with the canceler's key. The canceler moves past it.
Ref<OperationBase> QueueDispatcher::FindNext(Canceler& canceler)
{
    const ScopedLock lock(m_queueMutex);
    for (canceler.position = std::max(canceler.position, m_taken); canceler.position < canceler.endPosition;) {
        const Ref<OperationBase>& operation = m_queue[m_head + (canceler.position++ - m_taken)];
        if (operation->GetKey() == canceler.key)
            return operation;
    }
    return {};
}

uint64_t QueueDispatcher::GetEndPosition()
{
    const ScopedLock lock(m_queueMutex);
    return m_taken + (m_queue.GetCount() - m_head);
}

} // namespace lumora
