#include <lumora/foundation/threading/Condition.h>

namespace lumora {

Deadline::Deadline(unsigned int ms) : m_ms(ms)
{
    if (ms == 0 || ms == WaitForever)
        return;

    constexpr long long NanosecondsPerMillisecond = 1'000'000;
    constexpr long long NanosecondsPerSecond = 1'000'000'000;
    clock_gettime(CLOCK_REALTIME, &m_time);
    const long long nanoseconds = m_time.tv_nsec + ms * NanosecondsPerMillisecond;
    m_time.tv_sec += nanoseconds / NanosecondsPerSecond;
    m_time.tv_nsec = nanoseconds % NanosecondsPerSecond;
}

Condition::~Condition()
{
    pthread_cond_destroy(&m_condition);
}

bool Condition::Wait(Mutex& mutex, const Deadline& deadline)
{
    if (deadline.m_ms == WaitForever)
        return pthread_cond_wait(&m_condition, &mutex.m_mutex) == 0;
    return deadline.m_ms != 0 && pthread_cond_timedwait(&m_condition, &mutex.m_mutex, &deadline.m_time) == 0;
}

void Condition::Signal()
{
    pthread_cond_signal(&m_condition);
}

void Condition::Broadcast()
{
    pthread_cond_broadcast(&m_condition);
}

} // namespace lumora
