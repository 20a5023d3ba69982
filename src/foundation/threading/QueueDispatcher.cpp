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
    const Ref<OperationBase> operation = Dequeue();
    if (!operation)
        return false;
    Execute(operation);
    return true;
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
    while (const Ref<OperationBase> operation = Dequeue(end))
        Execute(operation);
}

void QueueDispatcher::CancelOperationsByKey(const void* key)
{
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

/// Takes the oldest operation, provided that it lies before `endPosition`.
Ref<OperationBase> QueueDispatcher::Dequeue(uint64_t endPosition)
{
    const ScopedLock lock(m_queueMutex);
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
