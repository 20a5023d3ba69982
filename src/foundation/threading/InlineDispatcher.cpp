#include <lumora/foundation/threading/InlineDispatcher.h>

namespace lumora {

void InlineDispatcher::EnqueueOperation(const Ref<OperationBase>& operation)
{
    QueueDispatcher::EnqueueOperation(operation);
    // Look again after resigning: whoever queued just before that has left the operation to this thread.
    while (GetNonEmptyEvent().Wait(0) && !m_draining.exchange(true)) {
        ExecuteEnqueuedOperations();
        m_draining = false;
    }
}

} // namespace lumora
