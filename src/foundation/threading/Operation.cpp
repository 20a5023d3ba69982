#include <lumora/foundation/threading/Operation.h>

namespace lumora {

OperationBase::OperationBase(Ref<TakeANumber> counter, int ticket, const void* key)
    : m_counter(std::move(counter)), m_key(key), m_ticket(ticket)
{
}

void OperationBase::Execute()
{
    m_counter->Process(m_ticket);
}

void OperationBase::Cancel()
{
    m_cancelled = true;
}

Operation<void>::Operation(Ref<TakeANumber> counter, int ticket, const void* key, Ref<Functor<void>> call)
    : OperationBase(std::move(counter), ticket, key), m_call(std::move(call))
{
}

void Operation<void>::Execute()
{
    // The call is let go before the ticket is served, so whoever waits for it finds the bound objects released.
    if (const Ref<Functor<void>> call = std::move(m_call))
        call->Invoke();
    OperationBase::Execute();
}

void Operation<void>::Cancel()
{
    const Ref<Functor<void>> released = std::move(m_call);
    OperationBase::Cancel();
}

} // namespace lumora
