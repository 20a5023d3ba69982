/*
 * Tests the statistics from a single sample to the files made from it. Logs constructed in a test
 * take samples, RunFrames ends frames on the process-wide Statistics instance, and the results are
 * read back from the logs, from the writer's text and XML output or from a report written at
 * process exit. StatsReader works on small hand-written logs, and once on a file the writer has
 * just produced. The instance, its writer and its frame counter outlive a single test, so tests
 * count frames from a starting number, unsubscribe and stop logging.
 */
#include "support/AllocationCounter.h"
#include "support/StringPrinters.h"
#include "support/TempFolder.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/diagnostics/StatisticLog.h>
#include <lumora/foundation/diagnostics/StatisticsWriter.h>
#include <lumora/foundation/diagnostics/StatsReader.h>
#include <lumora/foundation/diagnostics/Warning.h>
#include <lumora/foundation/io/DevicePath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <regex.h>
#include <thread>

namespace lumora {
namespace {

// Ending a frame is what moves the samples taken so far into the reported values. A count of 0
// runs no frame, which the exit test needs.
void RunFrames(int count = 1)
{
    while (count-- > 0) {
        Statistics::Instance().BeginFrame();
        Statistics::Instance().EndFrame();
    }
}

/// Whether the whole text matches the pattern, in which "#" stands for a number.
testing::AssertionResult Matches(const std::string& text, const std::string& pattern)
{
    std::string expression = "^";
    // The class put in for # contains # itself, so the literal heading "Frame #" matches too.
    // Other characters keep their POSIX meaning: a dot takes any one character, and the exit test
    // passes bracket expressions through.
    for (const char c : pattern)
        expression += c == '#' ? "[0-9.#]+" : std::string(1, c);
    regex_t compiled;
    regcomp(&compiled, (expression + "$").c_str(), REG_EXTENDED);
    const bool matches = regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&compiled);
    return testing::AssertionResult(matches) << text;
}

TEST(StatisticLogs, AValueLogIsTakenOrKeptByItsRange)
{
    CountLog perFrame(StatCategory::Reported, u"A", StatType::Count, StatRange::Frame);
    CountLog running(StatCategory::Silent, u"B", StatType::Count, StatRange::Total);
    // With Frame range the second frame replaces the first, leaving -5 and nothing running. With
    // Total range the amounts add up to 3 - 5 = -2, which also serves as the frame value.
    for (const int amount : {3, -5}) {
        perFrame.Increment(amount);
        running.Increment(amount);
        RunFrames();
    }
    EXPECT_EQ(perFrame.GetTextLogValue(), u"-5\t");
    EXPECT_EQ(perFrame.GetRunningValue(), 0);
    EXPECT_EQ(running.GetFrameValue(), -2);
    EXPECT_EQ(running.GetRunningValue(), -2);

    Statistics::Instance().ResetAllStats();
    EXPECT_EQ(running.GetRunningValue(), 0);
    EXPECT_EQ(perFrame.GetAccumulator().sumOfSquares, 34);
    EXPECT_EQ(perFrame.GetPerfReportAttributes(), u"avgValue=\"-1.000000\" maxValue=\"3\" minValue=\"-5\"");

    // The expected id relies on ids being handed out in order of construction, so no other log may
    // be created between running and plain. No frame has ended since, hence the missing
    // attributes.
    const ValueLog<int> plain(StatCategory::BuiltIn, u"C", StatType::Value(5), StatRange::Frame);
    EXPECT_EQ(plain.GetPerfReportLine(),
              String::Format(u"<perfCounter id=\"%d\" name=\"C\" type=\"UNKNOWN\"  />", running.GetId() + 1));
}

TEST(StatisticLogs, ATimeLogReportsItsRangeInColumns)
{
    PerformanceTimeLog log(StatCategory::Silent, u"T", StatType::Cycles, StatRange::Frame);
    // Ticks are nanoseconds and the columns hold unsigned microseconds. The average is (1,000,000
    // + 5,000,000,000) / 2 = 2,500,500,000, while the peak of 5,000,000,000 exceeds UINT_MAX and
    // is capped instead of wrapping. The text value is the sum in milliseconds.
    log.AddSample(1'000'000'000);
    log.AddSample(5'000'000'000'000);
    RunFrames();

    unsigned int values[4];
    unsigned int* cursor = values;
    log.GetColumnValues(cursor);
    EXPECT_EQ(std::vector(values, cursor), std::vector<unsigned int>({2'500'500'000, UINT_MAX, UINT_MAX, 2}));
    EXPECT_EQ(log.GetTextLogValue(), u"5001000.000000\t");

    List<StatisticLog::Column> columns;
    log.GetColumns(columns);
    ASSERT_EQ(columns.GetCount(), 4u);
    EXPECT_EQ(columns[2].name, u"T peak");
    EXPECT_EQ(columns[3].type, StatType::Count);

    EXPECT_EQ(log.GetTotal().minimum, 1'000'000'000);
    RunFrames();
    EXPECT_EQ(log.GetReported().count, 0);
    EXPECT_EQ(log.GetTotal().minimum, 0);
}

TEST(StatisticLogs, AverageTimesAreRoundedUpInAFittingUnit)
{
    PerformanceTimeLog log(StatCategory::Silent, u"T", StatType::Cycles, StatRange::Frame);
    // Milliseconds are rounded up, so 2,500,000 ticks give 3ms, while seconds keep two decimals.
    // Two of the three frames have no samples, yet callsPerFrame stays 2: empty frames do not
    // lower it.
    for (const auto& [ticks, text] : {std::pair(250'000, "250us"), {2'500'000, "3ms"}, {1'500'000'000, "1.50s"}}) {
        log.Reset();
        EXPECT_TRUE(log.GetPerfReportAttributes().IsEmpty());
        log.AddSample(ticks);
        log.AddSample(ticks);
        RunFrames(3);
        EXPECT_EQ(log.GetPerfReportAttributes(), String::Format(u"avgTime=\"%s\" callsPerFrame=\"2\"", text));
    }
}

TEST(StatisticLogs, NothingIsLostWhileFramesEndOnAnotherThread)
{
    constexpr int Count = 20000;
    CountLog calls(StatCategory::Silent, u"Calls", StatType::Count, StatRange::Frame);
    PerformanceTimeLog times(StatCategory::Silent, u"Times", StatType::Cycles, StatRange::Total);
    const auto work = [&] {
        for (int i = 0; i < Count; ++i) {
            const TimeLog::Measurement measurement(times);
            calls.Increment();
        }
    };
    {
        // Both threads join at the end of this scope. Samples added after the last of the 500
        // frames are collected by the RunFrames call that follows; without it the sums could fall
        // short of 40,000.
        const std::jthread first(work);
        const std::jthread second(work);
        RunFrames(500);
    }
    RunFrames();
    EXPECT_EQ(calls.GetAccumulator().sum, 2 * Count);
    EXPECT_EQ(times.GetReported().count, 2 * Count);
}

TEST(Statistics, AnnouncesChangesOfTheRegisteredLogs)
{
    static int s_changes;
    void (*const count)() = [] { ++s_changes; };
    Statistics& statistics = Statistics::Instance();
    statistics.OnStatsChanged.Subscribe(count);
    {
        CountLog log(StatCategory::Reported, u"A", StatType::Count, StatRange::Frame);
        CountLog builtIn(StatCategory::BuiltIn, u"B", StatType::Count, StatRange::Frame);
        CountLog odd(StatCategory::Value(3), u"C", StatType::Count, StatRange::Frame);
        // Registering a log again, a built-in one or null announces nothing. The log of category 3
        // is announced, but its frames are not accumulated. The last two of the four changes come
        // when the logs leave scope.
        statistics.RegisterStat(&log);
        statistics.RegisterStat(&builtIn);
        statistics.RegisterStat(nullptr);
        EXPECT_EQ(s_changes, 1);

        statistics.RegisterStat(&odd);
        EXPECT_EQ(s_changes, 2);
        RunFrames();
        EXPECT_EQ(log.GetAccumulator().count, 1);
        EXPECT_EQ(odd.GetAccumulator().count + builtIn.GetAccumulator().count, 0);
    }
    EXPECT_EQ(s_changes, 4);
    statistics.OnStatsChanged.Unsubscribe(count);
}

TEST(Statistics, MeasuresTheFrameRateWithoutAllocating)
{
    CountLog log(StatCategory::Reported, u"A", StatType::Count, StatRange::Frame);
    // This frame runs before the counter exists, so one-time allocations do not show up in it.
    // Sleeping 16 ms limits the rate to 1000 / 16 = 62.5, hence at most 62.
    RunFrames();
    const test::AllocationCounter allocations;
    Platform::Sleep(16);
    RunFrames();
    EXPECT_EQ(allocations.GetCount(), 0u);
    EXPECT_GT(stats::Framerate.GetFrameValue(), 0);
    EXPECT_LE(stats::Framerate.GetFrameValue(), 62);
}

TEST(Warnings, AreCheckedInOrderEveryFrameWhileTheyLive)
{
    struct Probe : Warning {
        explicit Probe(WarningId id) : Warning(stats::Framerate, id, u"Slow") {}
        void Check() override
        {
            Emit();
            // The second probe destroys the first while the warnings are being checked. That must
            // not make the walk skip the third: the first frame gives 1, 2, 3 and the next one 2,
            // 3.
            if (victim)
                victim->Reset();
        }
        ScopedPointer<Probe>* victim = nullptr;
    };

    const test::TraceCapture traces;
    auto first = MakeScoped<Probe>(1);
    Probe second(2);
    const Probe third(3);
    second.victim = &first;
    RunFrames(2);

    std::string order;
    for (const auto& entry : traces.GetEntries())
        order += entry.text.substr(0, 6);
    EXPECT_EQ(order, "[0001][0002][0003][0002][0003]");
}

// Runs the shared writer against a temporary device root. Frame numbers are offsets from the
// counter's value at the start, because the counter runs on from earlier tests. The destructor's
// body stops logging before the members go, while the logs and the folder still exist.
class StatisticsWriter : public testing::Test {
protected:
    int Frame(int offset) const { return m_firstFrame + offset; }
    std::string Number(int offset) const { return std::to_string(Frame(offset)); }
    ~StatisticsWriter() override { m_writer.StopLogging(); }

    test::DeviceRoot m_root;
    Statistics::Writer& m_writer = Statistics::Instance().GetWriter();
    const int m_firstFrame = Statistics::Instance().GetCurrentFrame();
    CountLog m_draws{StatCategory::Reported, u"Draws", StatType::Count, StatRange::Frame};
    CountLog m_silent{StatCategory::Silent, u"Silent", StatType::Count, StatRange::Frame};
};

TEST_F(StatisticsWriter, ARunOfFramesIsLoggedReadBackAndSummarised)
{
    m_writer.StartLoggingAtFrame(Frame(2));
    m_writer.StopLoggingAtFrame(Frame(3));
    // The file is created during pass 2, so it exists from pass 3 on. A row holds the draws added
    // one pass earlier: 2, 4 and 6 for frames 2 to 4. A stop at frame 3 still lets the row of
    // frame 4 through.
    for (int frame = 1; frame <= 6; ++frame) {
        EXPECT_EQ(m_root.Exists("data/stats.txt"), frame > 2);
        m_draws.Increment(2 * frame);
        RunFrames();
    }
    EXPECT_TRUE(Matches(m_root.Read("data/stats.txt"),
                        "Frame #\tTime\tFramerate\tLumora Host Frame time .rendering.\tDraws\t\n" + Number(2) +
                            "\t#\t#\t#\t2\t\n" + Number(3) + "\t#\t#\t#\t4\t\n" + Number(4) + "\t#\t#\t#\t6\t\n"));

    StatsReader reader;
    ASSERT_TRUE(reader.OpenFile(u"/data/stats.txt"));
    reader.AddColumnToProcess(u"Draws");
    reader.Process();
    ASSERT_TRUE(reader.WriteSummaryFile());
    EXPECT_TRUE(m_root.Read("data/stats_summary.txt").ends_with("\r\n\r\nDraws\t\t4.000000\t\t2.000000\r\n"));
}

TEST_F(StatisticsWriter, XmlIsWellFormedWheneverItStartsAndStops)
{
    const std::string header =
        "<perfRun buildNumber=\"01.1821.01\" perfRunTime=\"#\">\n\t<perfCounters>\n"
        "\t\t<perfCounter id=\"0\" name=\"Framerate\" type=\"Count\"/>\n"
        "\t\t<perfCounter id=\"1\" name=\"Lumora Host Frame time .rendering.\" type=\"Cycles\"/>\n"
        "\t\t<perfCounter id=\"#\" name=\"Draws\" type=\"Count\"/>\n\t</perfCounters>\n";
    ASSERT_TRUE(m_writer.SetLoggingFile(u"/data/new/run.XML"));
    Statistics::Instance().BeginFrame();
    ASSERT_TRUE(m_writer.StartLogging());
    // This path differs from the current one in case alone and counts as the same file, so the log
    // goes on. A really different path, set further down, ends the document with its closing tag
    // even though no frame was logged.
    ASSERT_TRUE(m_writer.SetLoggingFile(u"/data/new/RUN.xml"));
    Statistics::Instance().EndFrame();
    m_writer.StopLogging();
    EXPECT_TRUE(Matches(m_root.Read("data/new/run.XML"),
                        header + "\t<f n=\"" + Number(1) +
                            "\" fs=\"#\" fe=\"#\">\n\t\t<m id=\"0\" v=\"#\"/>\n\t\t<m id=\"1\" v=\"0\" cc=\"0\"/>\n"
                            "\t\t<m id=\"#\" v=\"0\"/>\n\t</f>\n</perfRun>\n"));

    ASSERT_TRUE(m_writer.StartLogging());
    ASSERT_TRUE(m_writer.SetLoggingFile(u"/data/other.csv"));
    EXPECT_TRUE(Matches(m_root.Read("data/new/run.XML"), header + "</perfRun>\n"));
    EXPECT_TRUE(m_writer.GetLoggingFile().Find(u"/data/other.csv").IsFound());
}

TEST_F(StatisticsWriter, ARequestThatWasMetLeavesNothingBehind)
{
    constexpr unsigned int Never = UINT_MAX;
    ASSERT_TRUE(m_writer.SetLoggingFile(u"/data/first.txt"));
    m_writer.StartLoggingAtFrame(0);
    m_writer.StopLoggingAtFrame(0);
    RunFrames();

    ASSERT_TRUE(m_writer.SetLoggingFile(u"/data/second.txt"));
    m_writer.StartLoggingAtTime(Never);
    m_writer.StopLoggingAtTime(Never);
    RunFrames();
    EXPECT_FALSE(m_root.Exists("data/second.txt"));

    m_writer.StartLoggingAtTime(0);
    RunFrames(2);
    // Five frames run in this part, but the file gets a header and three rows. Logging does not
    // resume after the stop, although time 0 has long passed, because the start request was used
    // up when it was met.
    m_writer.StopLoggingAtTime(0);
    Platform::Sleep(2);
    RunFrames(3);
    const std::string log = m_root.Read("data/second.txt");
    EXPECT_EQ(std::ranges::count(log, '\n'), 4) << log;
}

TEST_F(StatisticsWriter, FailsWhereItCannotWrite)
{
    const test::TraceCapture traces(false);
    // This makes taken.txt a folder that holds a plain file. No folder can be created below a
    // file, so the first path is refused at once; the second is accepted and fails when the log is
    // opened.
    m_root.Write("data/taken.txt/file", "x");
    EXPECT_FALSE(m_writer.SetLoggingFile(u"/data/taken.txt/file/log.txt"));
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Failed to create log directory"));
    EXPECT_TRUE(m_writer.SetLoggingFile(u"/data/taken.txt"));
    EXPECT_FALSE(m_writer.StartLogging());
}

TEST(PerformanceReport, IsWrittenAtExitWhereItIsEnabledAndAFrameHasRun)
{
    // The child starts afresh and repeats this test up to its statement, so it learns the root from the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [](int frames, bool isEnabled) {
        setenv(DeviceRootVariable, (std::getenv("REPORT_ROOT") + std::string(isEnabled ? "/on" : "/off")).c_str(), 1);
        static CountLog* s_log = new CountLog(StatCategory::Reported, u"Draws", StatType::Count, StatRange::Total);
        s_log->Increment(4);
        RunFrames(frames);
        std::exit(0);
    };
    std::optional<test::TempFolder> root;
    // The parent alone creates the root, since a child finds REPORT_ROOT set. The old summary of
    // 2000 characters is longer than the new report, so leftovers would show if it were not cut.
    if (!std::getenv("REPORT_ROOT")) {
        root.emplace().Write("on/data/enable-reports.xml", "");
        root->Write("on/data/perf_reports/summary.xml", std::string(2000, 'x'));
        setenv("REPORT_ROOT", root->GetPath().c_str(), 1);
    }

    EXPECT_EXIT(run(3, false), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run(3, true), testing::ExitedWithCode(0), "");
    // This runs last on the enabled root: a process without frames must leave the report in place,
    // which the frames="3" below confirms.
    EXPECT_EXIT(run(0, true), testing::ExitedWithCode(0), "");
    unsetenv("REPORT_ROOT");

    EXPECT_FALSE(root->Exists("off"));
    const std::string time = "\"[0-9]{4}/[0-9]{2}/[0-9]{2}  [0-9]{2}:[0-9]{2}:[0-9]{2}\"";
    EXPECT_TRUE(
        Matches(root->Read("on/data/perf_reports/summary.xml"),
                "<perfRun startTime=" + time + " reportTime=" + time +
                    " frames=\"3\" buildNumber=\"01.1821.01\">\n\t<perfCounters>\n"
                    "\t\t<perfCounter id=\"0\" name=\"Framerate\" type=\"Count\" avgValue=\"#\" maxValue=\"#\" "
                    "minValue=\"#\" />\n"
                    "\t\t<perfCounter id=\"1\" name=\"Lumora Host Frame time .rendering.\" type=\"Cycles\"  />\n"
                    "\t\t<perfCounter id=\"2\" name=\"Draws\" type=\"Count\" avgValue=\"4.000000\" maxValue=\"4\" "
                    "minValue=\"4\" />\n"
                    "\t</perfCounters>\n</perfRun>\n"));
}

class StatsReaderTest : public testing::Test {
protected:
    bool Open(std::string_view text, const char* name = "log.txt")
    {
        return m_reader.OpenFile(String::FromUtf8(m_folder.Write(name, text)));
    }

    test::TempFolder m_folder;
    test::TraceCapture m_traces{false};
    StatsReader m_reader;
};

TEST_F(StatsReaderTest, FiltersRecordsAndSaysSoInTheSummary)
{
    ASSERT_TRUE(Open("\nFrame #\tTime\tA\tB\t\n"
                     "1\t1.0\t100\t1\t\n"  // before the frames
                     "2\t0.25\t100\t1\t\n" // before the time
                     "3\t1.0\t2\t1\t\n"
                     "4\t1.0\t100\t\n"    // a field short
                     "5\t1.0\t100\t6\t\n" // out of bounds
                     "6\t1.0\t4\t5\t\n\n"
                     "7\t2.0\t6\t\t1\n"
                     "8\t2.0\t100\t1\t\n" // ends the reading
                     "3\t1.0\t100\t1\t"));
    // Rows 3, 6 and 7 remain with A = 2, 4 and 6, so the average is 4 and the deviation sqrt((4 +
    // 0 + 4) / 2) = 2. Both ends of a range belong to it: frame 6 has B = 5 and frame 7 has time
    // 2. The two tabs in row 7 act as one separator.
    m_reader.IncludeOnlyFrames(2, 7);
    m_reader.IncludeOnlyTime(0.5, 2);
    EXPECT_TRUE(m_reader.IncludeFramesWithBoundaries(u"B", 1, 5));
    EXPECT_TRUE(m_reader.IncludeFramesWithBoundaries(u"A", 0, DBL_MAX));
    EXPECT_FALSE(m_reader.IncludeFramesWithBoundaries(u"b", 0, 1));
    EXPECT_EQ(m_reader.AddColumnToProcess(u"A"), 0);
    EXPECT_EQ(m_reader.AddColumnToProcess(u"A"), 1);
    EXPECT_EQ(m_reader.AddColumnToProcess(u"C"), 0);
    m_reader.Process();

    EXPECT_EQ(m_traces.GetText(), "StatsReader::Process() Invalide frame data\n");
    EXPECT_EQ(m_reader.GetAverage(u"C"), -1);
    EXPECT_EQ(m_reader.GetAverage(u"Time"), 0);
    m_folder.Write("log_summary.txt", std::string(1000, 'x'));
    ASSERT_TRUE(m_reader.WriteSummaryFile());
    EXPECT_EQ(m_folder.Read("log_summary.txt"),
              "Raw file: " + m_folder.GetPath("log.txt") +
                  "\r\nData from frames 2 to 7\r\nData from run time 0.500000 to 2.000000\r\n"
                  "Data from frames where statistic \"B\" is at least 1.000000 and less than 5.000000\r\n"
                  "Data from frames where statistic \"A\" is at least 0.000000\r\n\r\n"
                  "Statistic Name  \t\tAverage \t\tStandard Deviation\r\n\r\n"
                  "A\t\t4.000000\t\t2.000000\r\nTime\t\t0.000000\t\t0.000000\r\n");
}

TEST_F(StatsReaderTest, AConstantColumnHasNoDeviation)
{
    std::string log = "Frame #\tTime\n";
    // Adding 0.1 as a float leaves rounding errors, so a variance taken as a difference of sums
    // can end up slightly below zero, and its square root would be NaN. The deviation must still
    // be exactly 0.
    for (int row = 0; row < 54; ++row)
        log += "1\t0.1\n";
    ASSERT_TRUE(Open(log));
    m_reader.ProcessAllColumns();
    m_reader.Process();
    EXPECT_EQ(m_reader.GetAverage(u"Time"), 0.1f);
    EXPECT_EQ(m_reader.GetStandardDeviation(u"Time"), 0);
}

TEST_F(StatsReaderTest, SumsGoOnInAFileWithFewerColumns)
{
    ASSERT_TRUE(Open("F\tT\tWide\n1\t1\t9\n"));
    m_reader.IncludeFramesWithBoundaries(u"Wide", 9, 9);
    m_reader.ProcessAllColumns();
    m_reader.Process();
    // Opening the next file drops the filters: its frame 3 counts despite this range, and the
    // bound on Wide is gone. The sums stay, so F averages (1 + 3) / 2 = 2 with a deviation of
    // sqrt(2).
    m_reader.IncludeOnlyFrames(1, 1);

    ASSERT_TRUE(Open("F\tT\n3\t1\n"));
    m_reader.Process();
    ASSERT_TRUE(m_reader.WriteSummaryFile());
    EXPECT_TRUE(m_folder.Read("log_summary.txt")
                    .ends_with(".txt\r\n\r\nStatistic Name  \t\tAverage \t\tStandard Deviation\r\n\r\n"
                               "T\t\t1.000000\t\t0.000000\r\nF\t\t2.000000\t\t1.414214\r\n"));
}

TEST_F(StatsReaderTest, FramesAreReadInAnyBaseAndTimesAsFloats)
{
    ASSERT_TRUE(Open("F\tT\tV\n"
                     "010\t0.05\t1\n" // octal: frame 8
                     "9\t0.05\t2\n"
                     "10\t0.05\t3\n" // out of the bounds set last
                     "11\t0.1\t4\n"  // 0.1 as a float is later than 0.1
                     "12\t0.05\t1\n"));
    m_reader.IncludeOnlyFrames(9, 20);
    // Frame 9 alone passes, giving average 2 and, for a single value, deviation 0. The time of
    // frame 11 lies past the end and stops the reading; if that row were merely skipped, frame 12
    // would count as well and the average would be 1.5.
    m_reader.IncludeOnlyTime(0, 0.1);
    m_reader.IncludeFramesWithBoundaries(u"V", 3, 3);
    m_reader.IncludeFramesWithBoundaries(u"V", 1, 2);
    m_reader.AddColumnToProcess(u"V");
    m_reader.Process();
    EXPECT_EQ(m_reader.GetAverage(u"V"), 2);
    EXPECT_EQ(m_reader.GetStandardDeviation(u"V"), 0);
}

TEST_F(StatsReaderTest, ALogOfManyColumnsKeepsEachResultApartAndAnswersForTheLastOfAName)
{
    // The header runs to about 29,000 characters. The last column reuses the name c0, whose first
    // column holds zeros, so the lookup must give 2 * 4999 = 9998 and not 0.
    constexpr int Columns = 5000;
    std::string log = "Frame #\tTime\t";
    for (int column = 0; column < Columns; ++column)
        log += (column == Columns - 1 ? "c0" : "c" + std::to_string(column)) + '\t';
    log += "\n";
    for (int frame = 1; frame <= 3; ++frame) {
        log += std::to_string(frame) + "\t0\t";
        for (int column = 0; column < Columns; ++column)
            log += std::to_string(column * frame) + '\t';
        log += "\n";
    }
    ASSERT_TRUE(Open(log));
    m_reader.ProcessAllColumns();
    m_reader.Process();

    // The values of column k are k, 2k and 3k: their average is 2k and their deviation k.
    for (const int column : {1, 7, 2500, Columns - 2}) {
        const String name = String::FromUtf8("c" + std::to_string(column));
        EXPECT_EQ(m_reader.GetAverage(name), 2.0 * column) << column;
        EXPECT_EQ(m_reader.GetStandardDeviation(name), column) << column;
    }
    EXPECT_EQ(m_reader.GetAverage(u"c0"), 2.0 * (Columns - 1));
    EXPECT_EQ(m_reader.GetAverage(u"Frame #"), 2.0);
}

TEST_F(StatsReaderTest, RefusesWhatIsNoTextLog)
{
    EXPECT_FALSE(m_reader.OpenFile(u"/no/such.txt"));
    EXPECT_FALSE(Open("<perfRun>\n", "log.xml"));
    EXPECT_FALSE(Open("\n\n"));
    EXPECT_FALSE(Open(""));
    // Four refused opens and two Process calls without rows leave six messages: four different
    // ones once, and the header failure twice.
    m_reader.Process();
    EXPECT_TRUE(Open("Frame #\tTime\t\n"));
    m_reader.Process();
    for (const char* message : {"Invalid file name", "Failure opening", "No buffer data", "No data in file"})
        EXPECT_EQ(m_traces.Count(message), 1) << message;
    EXPECT_EQ(m_traces.Count("Failure reading headers"), 2);
}

} // namespace
} // namespace lumora
