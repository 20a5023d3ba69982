#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/platform/Platform.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace lumora {
namespace {

constexpr unsigned int UnitsPerKilobyte = 1000;
/// Longer lines of smaps are read in pieces; the figures sit in short ones.
constexpr int MaxLineLength = 256;

/// The figure of a line such as "Rss:    120 kB".
std::optional<unsigned long long> ParseResidentKilobytes(const char* line)
{
    if (!std::strstr(line, "Rss"))
        return std::nullopt;
    const char* figure = std::strchr(line, ' ');
    return figure ? std::strtoull(figure, nullptr, 10) : 0;
}

unsigned int ToReportedUnits(unsigned long long kilobytes)
{
    return kilobytes > UINT_MAX / UnitsPerKilobyte ? UINT_MAX : static_cast<unsigned int>(kilobytes) * UnitsPerKilobyte;
}

/// Sums the resident sizes of the mappings whose header line holds a name.
struct NamedMappings {
    void AddLine(const char* line, std::optional<unsigned long long> resident)
    {
        if (std::strstr(line, name))
            hasBegun = true;
        else if (resident && std::exchange(hasBegun, false))
            kilobytes += *resident;
    }

    const char* name;
    bool hasBegun = false;
    unsigned long long kilobytes = 0;
};

} // namespace

void Platform::GetMemoryStatus(MemoryStatus& status)
{
    status = {};
    FILE* mappings = std::fopen("/proc/self/smaps", "r");
    if (!mappings) {
        Trace(TraceLevel::Error, "MemoryReporter: can not open smaps! \n");
        return;
    }

    unsigned long long processKilobytes = 0;
    NamedMappings heap{"heap"};
    NamedMappings devZero{"/dev/zero"};
    for (char line[MaxLineLength]; std::fgets(line, sizeof(line), mappings);) {
        const std::optional<unsigned long long> resident = ParseResidentKilobytes(line);
        processKilobytes += resident.value_or(0);
        heap.AddLine(line, resident);
        devZero.AddLine(line, resident);
    }
    std::fclose(mappings);

    status.nProcessRSS = ToReportedUnits(processKilobytes);
    status.nHeapMemoryRSS = ToReportedUnits(heap.kilobytes);
    status.nDevZeroMemoryRSS = ToReportedUnits(devZero.kilobytes);
    DebugTrace(TraceLevel::Debug, "MemoryReporter: value.nProcessRSS = %d KB!  \n",
               status.nProcessRSS / UnitsPerKilobyte);
    DebugTrace(TraceLevel::Debug, "MemoryReporter: value.nHeapMemoryRSS = %d KB! \n",
               status.nHeapMemoryRSS / UnitsPerKilobyte);
    DebugTrace(TraceLevel::Debug, "MemoryReporter: value.nDevZeroMemoryRSS = %d KB! \n",
               status.nDevZeroMemoryRSS / UnitsPerKilobyte);
}

} // namespace lumora
