#pragma once

namespace lumora::desktop {

/// Receives each entry of the system log, on the thread that wrote it.
using LogSink = void (*)(int priority, const char* tag, const char* text);

/// Sends the system log to `sink`, or with null to standard error again. Answers the sink that was set before.
LogSink SetLogSink(LogSink sink);

} // namespace lumora::desktop
