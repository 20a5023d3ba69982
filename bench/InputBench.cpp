// Large inputs that the engine reads once: a style sheet, a statistics log and a device font list. Each runs at one
// size and at four times that size, so that the two figures show how the work grows.

#include "Bench.h"

#include <lumora/foundation/diagnostics/StatsReader.h>
#include <lumora/foundation/io/DevicePath.h>
#include <lumora/text/fonts/FontsFamilyRecord.h>
#include <lumora/text/styles/StyleSheet.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lumora::bench {
namespace {

/// Every style after the first names the one before it as its parent.
Ref<Buffer_Referenced<unsigned char>> MakeStyleSheet(int styles)
{
    std::string xml = "<resources version=\"1\" project=\"Bench\">";
    for (int style = 0; style < styles; ++style) {
        xml += "<text name=\"s" + std::to_string(style) + "\"";
        if (style > 0)
            xml += " parent=\"s" + std::to_string(style - 1) + "\"";
        xml += "><textSize>" + std::to_string(style % 90 + 10) + "</textSize></text>";
    }
    xml += "</resources>";

    const auto bytes = MakeRef<Buffer_Referenced<unsigned char>>();
    bytes->Assign(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<int>(xml.size()));
    return bytes;
}

void StyleSheetOfStyles(benchmark::State& state)
{
    const auto bytes = MakeStyleSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto sheet = MakeRef<StyleSheet>();
        if (!sheet->ParseContent(bytes))
            return state.SkipWithError("The sheet was refused.");
    }
    ReportTimePer(state, "style", state.range(0));
}

BENCHMARK(StyleSheetOfStyles)->ArgName("styles")->Arg(25'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

std::filesystem::path GetDevicePath(const std::string& path)
{
    return std::filesystem::path(std::getenv(DeviceRootVariable)) / path.substr(1);
}

/// A log as the statistics writer leaves it: a frame number, a time and one value per statistic.
void WriteStatisticsLog(const std::string& path, int statistics, int frames)
{
    std::ofstream log(GetDevicePath(path));
    log << "Frame #\tTime\t";
    for (int statistic = 0; statistic < statistics; ++statistic)
        log << "stat " << statistic << '\t';
    log << '\n';
    for (int frame = 1; frame <= frames; ++frame) {
        log << frame << '\t' << frame / 60.0 << '\t';
        for (int statistic = 0; statistic < statistics; ++statistic)
            log << (frame * 7 + statistic) % 100 << '\t';
        log << '\n';
    }
}

/// Opens the log, sums up every column over its frames and writes the summary.
void StatisticsLogOfColumns(benchmark::State& state)
{
    constexpr int Frames = 4;
    const std::string path = "/data/bench_stats.txt";
    std::filesystem::create_directories(GetDevicePath("/data"));
    WriteStatisticsLog(path, static_cast<int>(state.range(0)), Frames);

    for (auto _ : state) {
        StatsReader reader;
        if (!reader.OpenFile(String::FromUtf8(path)))
            return state.SkipWithError("The log was not read.");
        reader.ProcessAllColumns();
        reader.Process();
        if (!reader.WriteSummaryFile())
            return state.SkipWithError("No summary was written.");
    }
    ReportTimePer(state, "column", state.range(0));
}

BENCHMARK(StatisticsLogOfColumns)->ArgName("columns")->Arg(25'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

/// Families that share a few files between them, as the families of one script's weights and widths do.
void WriteFontList(const std::string& path, int families)
{
    const char* files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "NotoSans-Regular.ttf"};
    std::ofstream list(GetDevicePath(path));
    list << "<familyset>";
    for (int family = 0; family < families; ++family) {
        list << "<family><nameset><name>family " << family << "</name></nameset><fileset><file>"
             << files[family % std::size(files)] << "</file></fileset></family>";
    }
    list << "</familyset>";
}

void FontListOfFamilies(benchmark::State& state)
{
    const std::string path = "/system/etc/bench_fonts.xml";
    std::filesystem::create_directories(GetDevicePath("/system/etc"));
    WriteFontList(path, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FontsFamilyRecord list;
        if (!list.Initiate(Utf8String::Copy(path)))
            return state.SkipWithError("The list was refused.");
    }
    ReportTimePer(state, "family", state.range(0));
}

BENCHMARK(FontListOfFamilies)->ArgName("families")->Arg(2'500)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lumora::bench
