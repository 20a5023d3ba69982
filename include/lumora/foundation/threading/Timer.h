#pragma once

#include <lumora/foundation/math/Real.h>
#include <lumora/foundation/platform/Platform.h>

namespace lumora {

/// Seconds scale to milliseconds, and milliseconds to microseconds, each by its own step.
inline constexpr float MillisecondsPerSecond = 1000.0f;
inline constexpr float MicrosecondsPerMillisecond = 1000.0f;

/// A stopwatch with millisecond resolution, for one thread. A new one is stopped and reads 0.
class ZANDEL_API Timer {
public:
    /// Monotonic milliseconds. They wrap after 49.7 days: take differences.
    struct PerformanceClock {
        static unsigned int GetTime() { return Platform::GetPerformanceTimer(); }
        static float ToSeconds(unsigned int ms) { return static_cast<float>(ms) / MillisecondsPerSecond; }
    };

    /// Monotonic nanoseconds.
    struct HighPerformanceClock {
        static long long GetTime() { return Platform::GetHighPerformanceTimer(); }
        static long long GetTicksPerSecond() { return Platform::GetHighPerformanceTicksPerSecond(); }
        static double ToSeconds(long long ticks) { return static_cast<double>(ticks) / GetTicksPerSecond(); }
    };

    /// Nanoseconds of processor time that the calling thread has used.
    struct ThreadClock {
        static long long GetTime() { return Platform::GetThreadTimer(); }
        static double ToSeconds(long long ticks)
        {
            return static_cast<double>(ticks) / Platform::GetThreadTicksPerSecond();
        }
    };

    /// Runs from now, and from 0.
    void Reset();
    /// Runs on; the time spent stopped does not count.
    void Start();
    void Stop();
    bool IsStopped() const { return m_stopped; }

    /// The seconds that the timer has run.
    RealFloat GetTime() const;
    /// The seconds since the previous call, `Reset` or `Start`; 0 while stopped.
    RealFloat GetElapsedTime();

private:
    bool m_stopped = true;
    unsigned int m_startTime = 0;
    unsigned int m_stopTime = 0;
    unsigned int m_lastTime = 0;
};

} // namespace lumora
