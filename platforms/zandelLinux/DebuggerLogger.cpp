#include <lumora/foundation/diagnostics/Debug.h>
#include <lumora/foundation/threading/Thread.h>

#include <android/log.h>

namespace lumora {
namespace {

int GetLogPriority(TraceLevel::Enum level)
{
    switch (level) {
    case TraceLevel::Verbose:
        return ANDROID_LOG_VERBOSE;
    case TraceLevel::Debug:
        return ANDROID_LOG_DEBUG;
    case TraceLevel::Warning:
        return ANDROID_LOG_WARN;
    case TraceLevel::Error:
        return ANDROID_LOG_ERROR;
    default:
        return ANDROID_LOG_INFO;
    }
}

} // namespace

void DebuggerLogger::PlatformTrace(TraceLevel::Enum level, const char* text)
{
    __android_log_print(GetLogPriority(level), "zandel", "<%d> %s", GetTid(), text);
}

int PlatformDebug_AssertionReport(const char*, int, const char*)
{
    constexpr int NotReported = 3;
    return NotReported;
}

void LogCurrentStack(int) {}

} // namespace lumora
