#pragma once

#include <lumora/foundation/core/Export.h>

namespace lumora {

class IClassFactory;

/// Small services of the operating system. They keep no state; any thread may call them.
class ZANDEL_API Platform {
public:
    struct ProcessorFeature {
        enum Enum : int { ARMv7 = 0, NEON = 1 };
    };

    struct SystemTime {
        unsigned short year;
        unsigned short month;     ///< 1 to 12
        unsigned short dayOfWeek; ///< 0 is Sunday
        unsigned short day;       ///< 1 to 31
        unsigned short hour;
        unsigned short minute;
        unsigned short second;
        unsigned short milliseconds; ///< Always 0
    };

    /// The resident sizes are the kernel's kilobytes times 1000, saturated. The rest is 0 on this platform.
    struct MemoryStatus {
        unsigned int nTotalPhysical;
        unsigned int nAvailablePhysical;
        unsigned int nTotalVirtual;
        unsigned int nAvailableVirtual;
        unsigned int nProcessRSS;
        unsigned int nHeapMemoryRSS;
        unsigned int nDevZeroMemoryRSS;
    };

    static bool Initialize(IClassFactory* factory);
    static void Shutdown();

    static bool IsProcessorFeaturePresent(ProcessorFeature::Enum feature);
    static void Sleep(unsigned int ms);
    /// Slow: reads the kernel's account of every mapping.
    static void GetMemoryStatus(MemoryStatus& status);

    static void GetLocalTime(SystemTime& time);
    /// Microseconds since 1970.
    static long long GetLocalTime();

    /// Monotonic milliseconds. They wrap after 49.7 days: take differences.
    static unsigned int GetPerformanceTimer();
    /// Monotonic nanoseconds.
    static long long GetHighPerformanceTimer();
    static constexpr long long GetHighPerformanceTicksPerSecond() { return NanosecondsPerSecond; }
    /// Nanoseconds of processor time that the calling thread has used.
    static long long GetThreadTimer();
    static constexpr long long GetThreadTicksPerSecond() { return NanosecondsPerSecond; }

private:
    static constexpr long long NanosecondsPerSecond = 1'000'000'000;
};

} // namespace lumora
