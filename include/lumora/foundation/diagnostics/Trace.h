#pragma once

#include <lumora/foundation/diagnostics/Debug.h>

namespace lumora {

/// Traces `text` as it stands: a "%" in it means nothing.
inline void Trace(const TraceLevel& level, const char* text)
{
    Debug::Trace(level.value, text);
}

/// Formats and traces a text, whatever the debug flag says. Strings of either encoding are given as they are, for "%s".
///
///     Trace(TraceLevel::Error, "Could not open %s\n", path);
template <class... Args>
[[gnu::cold, gnu::noinline]] void Trace(const TraceLevel& level, const char* format, const Args&... args)
{
    Debug::Trace(level.value, Utf8String::Format(format, args...).NullTerminate());
}

/// `Trace`, but only while the debug flag is set. The arguments are evaluated either way.
template <class... Args>
void DebugTrace(const TraceLevel& level, const char* format, const Args&... args)
{
    if (Debug::GetDebugFlag()) [[unlikely]]
        Trace(level, format, args...);
}

} // namespace lumora
