#include <lumora/foundation/platform/Platform.h>

#include <cpu-features.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace lumora {
namespace {

std::chrono::nanoseconds ReadClock(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

bool Platform::Initialize(IClassFactory*)
{
    return true;
}

void Platform::Shutdown() {}

bool Platform::IsProcessorFeaturePresent(ProcessorFeature::Enum feature)
{
    switch (feature) {
    case ProcessorFeature::ARMv7:
        return android_getCpuFeatures() & ANDROID_CPU_ARM_FEATURE_ARMv7;
    case ProcessorFeature::NEON:
        return android_getCpuFeatures() & ANDROID_CPU_ARM_FEATURE_NEON;
    }
    return false;
}

void Platform::Sleep(unsigned int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Platform::GetLocalTime(SystemTime& time)
{
    constexpr int FirstYear = 1900;
    const time_t now = std::time(nullptr);
    tm local = {};
    // Unlike localtime, the reentrant form need not notice that the time zone has changed.
    tzset();
    localtime_r(&now, &local);

    time.year = static_cast<unsigned short>(local.tm_year + FirstYear);
    time.month = static_cast<unsigned short>(local.tm_mon + 1);
    time.dayOfWeek = static_cast<unsigned short>(local.tm_wday);
    time.day = static_cast<unsigned short>(local.tm_mday);
    time.hour = static_cast<unsigned short>(local.tm_hour);
    time.minute = static_cast<unsigned short>(local.tm_min);
    time.second = static_cast<unsigned short>(local.tm_sec);
    time.milliseconds = 0;
}

long long Platform::GetLocalTime()
{
    return duration_cast<std::chrono::microseconds>(ReadClock(CLOCK_REALTIME)).count();
}

unsigned int Platform::GetPerformanceTimer()
{
    return static_cast<unsigned int>(duration_cast<std::chrono::milliseconds>(ReadClock(CLOCK_MONOTONIC)).count());
}

long long Platform::GetHighPerformanceTimer()
{
    return ReadClock(CLOCK_MONOTONIC).count();
}

long long Platform::GetThreadTimer()
{
    return ReadClock(CLOCK_THREAD_CPUTIME_ID).count();
}

} // namespace lumora
