#pragma once

#include <lumora/foundation/threading/Operation.h>

namespace lumora {

/// Takes operations from any thread and has them executed later, in order.
///
///     queue.Dispatch(MakeMemberFunctor(text, &Text::LayoutString), key);
class ZANDEL_API Dispatcher {
public:
    virtual ~Dispatcher();

    /// Waits for an operation with this key that another thread is executing. Afterwards no queued operation with this
    /// key makes its call; they stay queued, to serve their tickets in turn.
    virtual void CancelOperationsByKey(const void* key) = 0;
    /// Likewise for all of them, but empties the queue and serves the tickets at once.
    virtual void CancelAllOperations() = 0;
    virtual void EnqueueOperation(const Ref<OperationBase>& operation) = 0;

    /// Queues `call` under the next ticket, and answers the operation, which can be waited for.
    Ref<OperationBase> Dispatch(Ref<Functor<void>> call, const void* key = nullptr);

    /// Cancels what is queued, and whatever is dispatched from now until `EnableDispatcher`.
    void ShutdownDispatcher();
    void EnableDispatcher();

    void Execute(const Ref<OperationBase>& operation) { operation->Execute(); }

    const Ref<TakeANumber>& GetTicketCounter() const { return m_counter; }

protected:
    Dispatcher();

private:
    Ref<TakeANumber> m_counter;
    /// Held while an operation is made and queued, so that tickets are in queue order.
    Mutex m_mutex;
    bool m_shutdown = false;
};

} // namespace lumora
