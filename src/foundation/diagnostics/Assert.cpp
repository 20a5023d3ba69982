#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/foundation/diagnostics/Debug.h>

#include <cstdio>
#include <cstdlib>

namespace lumora {

void AssertionFailed(const char* file, int line, const char* condition, const char* message)
{
    // Standard error first: the trace may be what is broken.
    char text[1024];
    std::snprintf(text, sizeof text, "%s:%d: assertion failed: %s (%s)", file, line, condition, message);
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    Debug::Trace(TraceLevel::Error, text);
    PlatformDebug_AssertionReport(file, line, condition);
    std::abort();
}

} // namespace lumora
