#pragma once

#include <lumora/foundation/threading/Mutex.h>

namespace lumora {

/// A condition variable for a `Mutex`.
class ZANDEL_API Condition {
public:
    Condition() = default;
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    /// Gives up `mutex`, which the caller holds exactly once, while it waits. False on time-out.
    /// It may also wake for no reason: test your own state again.
    bool Wait(Mutex& mutex, unsigned int ms);
    /// Wakes one waiter.
    void Signal();
    /// Wakes all waiters.
    void Broadcast();

private:
    pthread_cond_t m_condition = PTHREAD_COND_INITIALIZER;
};

} // namespace lumora
