#include "Bench.h"

#include "support/DeviceFonts.h"
#include "support/EmbeddedFont.h"

#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/FontLibrary.h>

#include <cstring>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace lumora::bench {
namespace {

/// What the process holds in memory now, from the kernel's own count of its pages.
double GetResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// What the process has allocated and not freed, without what the allocator keeps for later.
double GetAllocatedMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/// Embeds a face of its own and opens it, as content with a font of that name does.
void ShowEmbeddedFace(const std::string& bytes, int serial)
{
    const Ref<Font> font = test::MakeEmbeddedFont(String::Format(u"Embedded %d", serial), bytes);
    LibraryManager::Instance()->GetCurrentFontLibrary()->Add(font.Get(), true);
}

/// A host that shows content after content, each with faces of its own, and clears the libraries between them.
/// Reports how much the resident memory grew over all of it, and how much of that is still allocated.
void EmbeddedFaces(benchmark::State& state)
{
    const int faces = int(state.range(0));
    std::string bytes = test::ReadFile(test::DejaVuSansFile);
    // Each face a file of its own, as distinct fonts would be: a number past the tables tells them apart.
    const size_t end = bytes.size();
    bytes.resize(end + sizeof(int));

    // Faces are shared by name, also between runs.
    static int serial = 0;
    const int first = serial;
    const double before = GetResidentMegabytes();
    const double allocatedBefore = GetAllocatedMegabytes();
    for (auto _ : state) {
        for (int face = 0; face < faces; ++face, ++serial) {
            std::memcpy(&bytes[end], &serial, sizeof serial);
            ShowEmbeddedFace(bytes, serial);
        }
        ClearLibraries();
    }
    state.counters["resident_growth_MB"] = GetResidentMegabytes() - before;
    state.counters["allocated_growth_MB"] = GetAllocatedMegabytes() - allocatedBefore;
    state.counters["faces"] = double(serial - first);
}

BENCHMARK(EmbeddedFaces)->ArgName("faces")->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EmbeddedFaces)->ArgName("faces")->Arg(100)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lumora::bench
