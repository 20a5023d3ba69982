#pragma once

#include <lumora/foundation/core/Functor.h>
#include <lumora/foundation/threading/TakeANumber.h>

namespace lumora {

/// An entry of a dispatcher's queue. It is executed exactly once, cancelled or not, and that serves its ticket.
class ZANDEL_API OperationBase : public Referenced {
public:
    /// `key` is only ever compared; null for an operation that nobody cancels by key.
    OperationBase(Ref<TakeANumber> counter, int ticket, const void* key);

    virtual void Execute();
    /// Not while another thread may be executing the operation: cancel through the dispatcher instead.
    virtual void Cancel();

    /// Any thread may wait for the operation to have been executed. False on time-out.
    bool Wait(unsigned int ms = WaitForever) const { return m_counter->Wait(m_ticket, ms); }

    int GetTicket() const { return m_ticket; }
    const void* GetKey() const { return m_key; }
    bool IsCancelled() const { return m_cancelled; }

private:
    Ref<TakeANumber> m_counter;
    const void* m_key;
    int m_ticket;
    std::atomic<bool> m_cancelled = false;
};

template <class Result>
class Operation;

/// An operation that makes a call. It lets go of the call, and so of all that is bound to it, once it has run or
/// been cancelled.
template <>
class ZANDEL_API Operation<void> final : public OperationBase {
public:
    Operation(Ref<TakeANumber> counter, int ticket, const void* key, Ref<Functor<void>> call);

    void Execute() override;
    void Cancel() override;

private:
    Ref<Functor<void>> m_call;
};

} // namespace lumora
