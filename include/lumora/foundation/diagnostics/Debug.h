#pragma once

#include <lumora/foundation/core/Event.h>
#include <lumora/foundation/strings/String.h>

#include <atomic>

namespace lumora {

/// How serious a trace is.
struct TraceLevel {
    enum Enum : int { Verbose = 0, Info = 1, Debug = 2, Warning = 3, Error = 4 };

    constexpr TraceLevel(Enum level) : value(level) {}

    Enum value;
};

/// Where traces end up. It is called without a lock, possibly by several threads at once.
class ZANDEL_API IDebugLogger {
public:
    constexpr virtual ~IDebugLogger() {}
    virtual void PlatformTrace(TraceLevel::Enum level, const char* text) = 0;
};

/// Writes to the system log, under the tag "zandel". One of these is installed from the start.
class ZANDEL_API DebuggerLogger : public IDebugLogger {
public:
    void PlatformTrace(TraceLevel::Enum level, const char* text) override;
};

/// Writes the traces of at least a given level to standard output.
class ZANDEL_API ConsoleDebugLogger : public IDebugLogger {
public:
    explicit ConsoleDebugLogger(TraceLevel::Enum minimumLevel = TraceLevel::Verbose) : m_minimumLevel(minimumLevel) {}

    void PlatformTrace(TraceLevel::Enum level, const char* text) override;

private:
    TraceLevel::Enum m_minimumLevel;
};

/// The hub that every diagnostic text of the engine passes through. Any thread may use it, at any time from before
/// the first static constructor to after the last destructor. To format a text, see Trace.h.
class ZANDEL_API Debug {
public:
    using TraceEvent = event<void(TraceLevel::Enum, const char*)>;

    /// While it has a subscriber, the logger receives nothing. The text is valid only during the call.
    static TraceEvent& OnTrace;

    static void Trace(TraceLevel::Enum level, const char* text);

    /// The installed logger.
    static IDebugLogger& Instance() { return *s_pLogger.load(std::memory_order_acquire); }
    /// The caller keeps the logger alive while it is installed.
    static void SetLogger(IDebugLogger& logger) { s_pLogger.store(&logger, std::memory_order_release); }

    /// Off until the host sets it. Without it the engine traces only a few errors.
    static void SetDebugFlag(bool flag) { s_pDebugFlag.store(flag, std::memory_order_relaxed); }
    static bool GetDebugFlag() { return s_pDebugFlag.load(std::memory_order_relaxed); }

    /// Empty for a value that is no level.
    static String GetTraceLevelString(TraceLevel::Enum level);

private:
    static std::atomic<IDebugLogger*> s_pLogger;
    static std::atomic<bool> s_pDebugFlag;
};

/// Hooks for platforms that can report an assertion or log a call stack. This one does neither.
ZANDEL_API int PlatformDebug_AssertionReport(const char* file, int line, const char* expression);
ZANDEL_API void LogCurrentStack(int depth);

} // namespace lumora
