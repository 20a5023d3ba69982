#include <lumora/foundation/diagnostics/Debug.h>

#include <cstdio>
#include <iterator>

namespace lumora {
namespace {

/// Ready before any code runs, and never destroyed: static constructors and destructors trace too.
template <class T>
union Immortal {
    constexpr Immortal() : value() {}
    ~Immortal() {}

    T value;
};

constinit Immortal<DebuggerLogger> g_debuggerLogger;
constinit Immortal<Debug::TraceEvent> g_onTrace;

} // namespace

constinit Debug::TraceEvent& Debug::OnTrace = g_onTrace.value;
constinit std::atomic<IDebugLogger*> Debug::s_pLogger = &g_debuggerLogger.value;
constinit std::atomic<bool> Debug::s_pDebugFlag = false;

void Debug::Trace(TraceLevel::Enum level, const char* text)
{
    if (!text)
        text = "";

    if (OnTrace.HasSubscribers()) {
        // Held across the test, or a trace is lost when the last subscriber is just leaving.
        const ScopedLock lock(OnTrace.GetLock());
        if (OnTrace.HasSubscribers())
            return OnTrace(level, text);
    }
    Instance().PlatformTrace(level, text);
}

String Debug::GetTraceLevelString(TraceLevel::Enum level)
{
    static constexpr const char16_t* Names[] = {u"Verbose", u"Info", u"Debug", u"Warning", u"Error"};
    return static_cast<size_t>(level) < std::size(Names) ? String(Names[level]) : String::Empty();
}

void ConsoleDebugLogger::PlatformTrace(TraceLevel::Enum level, const char* text)
{
    if (level >= m_minimumLevel)
        std::fprintf(stdout, "%s\r\n", text);
}

} // namespace lumora
