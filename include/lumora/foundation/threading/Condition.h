#pragma once

#include <lumora/foundation/threading/Mutex.h>

#include <ctime>

namespace lumora {

/// The moment, on the real-time clock, at which a time-out that starts now ends. It lets several waits share one limit.
class ZANDEL_API Deadline {
public:
    explicit Deadline(unsigned int ms);

private:
    friend class Condition;

    unsigned int m_ms;
    timespec m_time = {};
};

/// A condition variable for a `Mutex`.
class ZANDEL_API Condition {
public:
    Condition() = default;
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    /// Gives up `mutex`, which the caller holds exactly once, while it waits. False on time-out.
    /// It may also wake for no reason: test your own state again.
    bool Wait(Mutex& mutex, unsigned int ms) { return Wait(mutex, Deadline(ms)); }
    bool Wait(Mutex& mutex, const Deadline& deadline);
    /// Wakes one waiter.
    void Signal();
    /// Wakes all waiters.
    void Broadcast();

private:
    pthread_cond_t m_condition = PTHREAD_COND_INITIALIZER;
};

} // namespace lumora
