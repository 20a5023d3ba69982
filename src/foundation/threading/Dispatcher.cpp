#include <lumora/foundation/threading/Dispatcher.h>

namespace lumora {

Dispatcher::Dispatcher() : m_counter(new TakeANumber) {}

Dispatcher::~Dispatcher() = default;

Ref<OperationBase> Dispatcher::Dispatch(Ref<Functor<void>> call, const void* key)
{
    const ScopedLock lock(m_mutex);
    const int ticket = m_counter->AssignNext();
    // A refused call stays in `call` until the mutex is free: the destructors of what it binds may cancel operations.
    Ref<Functor<void>> accepted = m_shutdown ? Ref<Functor<void>>() : std::move(call);
    Ref<OperationBase> operation(new Operation<void>(m_counter, ticket, key, std::move(accepted)));
    if (m_shutdown)
        operation->Cancel();
    EnqueueOperation(operation);
    return operation;
}

void Dispatcher::ShutdownDispatcher()
{
    {
        const ScopedLock lock(m_mutex);
        m_shutdown = true;
    }
    // Outside the mutex, which the running operation needs if it dispatches another.
    CancelAllOperations();
}

void Dispatcher::EnableDispatcher()
{
    const ScopedLock lock(m_mutex);
    m_shutdown = false;
}

} // namespace lumora
