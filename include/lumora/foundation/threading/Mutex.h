#pragma once

#include <lumora/foundation/core/Export.h>
#include <lumora/foundation/strings/String.h>

#include <atomic>
#include <pthread.h>

namespace lumora {

/// Time-outs are milliseconds: 0 only tests, and this one waits without limit.
inline constexpr unsigned int WaitForever = 0xFFFFFFFF;

/// A recursive mutex: the thread that holds it may lock it again, and unlocks it as many times.
/// It allocates nothing, and must not be destroyed while it is held.
class ZANDEL_API Mutex {
public:
    Mutex();
    /// The name is for the reader only.
    explicit Mutex(const String& /*name*/) : Mutex() {}
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    /// True when the calling thread now holds the mutex.
    bool Lock() { return pthread_mutex_lock(&m_mutex) == 0; }
    bool TryLock() { return pthread_mutex_trylock(&m_mutex) == 0; }
    /// 0, or the system's error number.
    int Unlock() { return pthread_mutex_unlock(&m_mutex); }

private:
    friend class Condition;

    pthread_mutex_t m_mutex;
};

/// Holds a mutex until the end of the scope. With a null pointer it does nothing.
class [[nodiscard]] ScopedLock {
public:
    explicit ScopedLock(Mutex* mutex) : m_held(mutex && mutex->Lock() ? mutex : nullptr) {}
    explicit ScopedLock(Mutex& mutex) : ScopedLock(&mutex) {}
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    ~ScopedLock()
    {
        if (m_held)
            m_held->Unlock();
    }

private:
    Mutex* m_held;
};

/// A mutex that costs one word until somebody needs it. Any thread may be the first.
class ZANDEL_API LazyMutex {
public:
    constexpr LazyMutex() = default;
    ~LazyMutex() { delete m_lock.load(std::memory_order_acquire); }

    Mutex* Get()
    {
        Mutex* lock = m_lock.load(std::memory_order_acquire);
        return lock ? lock : Create();
    }

private:
    Mutex* Create();

    std::atomic<Mutex*> m_lock = nullptr;
};

} // namespace lumora
