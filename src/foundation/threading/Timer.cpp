#include <lumora/foundation/threading/Timer.h>

#include <utility>

namespace lumora {

void Timer::Reset()
{
    m_stopped = false;
    m_startTime = m_lastTime = PerformanceClock::GetTime();
    m_stopTime = 0;
}

void Timer::Start()
{
    if (!m_stopped)
        return;
    m_stopped = false;
    m_lastTime = PerformanceClock::GetTime();
    m_startTime += m_lastTime - std::exchange(m_stopTime, 0);
}

void Timer::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_stopTime = m_lastTime = PerformanceClock::GetTime();
}

RealFloat Timer::GetTime() const
{
    return PerformanceClock::ToSeconds((m_stopped ? m_stopTime : PerformanceClock::GetTime()) - m_startTime);
}

RealFloat Timer::GetElapsedTime()
{
    if (m_stopped)
        return 0.0f;
    const unsigned int now = PerformanceClock::GetTime();
    return PerformanceClock::ToSeconds(now - std::exchange(m_lastTime, now));
}

} // namespace lumora
