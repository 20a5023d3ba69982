/*
 * Formats a log entry into a heap string and passes it to the installed sink, or to standard error
 * when there is none.
 */
#include <android/log.h>
#include <desktop/LogSink.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constinit std::atomic<lumora::desktop::LogSink> s_sink = nullptr;

void WriteToStandardError(int priority, const char* tag, std::string_view text)
{
    const bool isKnown = priority >= ANDROID_LOG_VERBOSE && priority <= ANDROID_LOG_ERROR;
    // Priority 5 gives index 3, which is 'W'; a priority outside the range gives '?'.
    const char letter = isKnown ? "VDIWE"[priority - ANDROID_LOG_VERBOSE] : '?';
    // The format below ends the line itself, so an entry that brings its own line break would
    // leave a blank line.
    if (text.ends_with('\n'))
        text.remove_suffix(1);
    std::fprintf(stderr, "%c/%s: %.*s\n", letter, tag, static_cast<int>(text.size()), text.data());
}

} // namespace

lumora::desktop::LogSink lumora::desktop::SetLogSink(LogSink sink)
{
    return s_sink.exchange(sink);
}

int __android_log_print(int priority, const char* tag, const char* format, ...)
{
    char* text = nullptr;
    va_list args;
    va_start(args, format);
    const int length = vasprintf(&text, format, args);
    va_end(args);
    if (length < 0)
        return length;

    if (const lumora::desktop::LogSink sink = s_sink.load())
        sink(priority, tag, text);
    else
        WriteToStandardError(priority, tag, text);
    // The text dies here, so a sink that wants to keep it has to copy it.
    std::free(text);
    return length;
}
