/*
 * Checks where trace messages end up: in the system log, with a subscriber or on the console, and
 * how StatlessWarning words its lines. The SystemLog fixture installs a sink that appends to a
 * static string, which Take empties between checks. Sink and logger are process-wide, so tests put
 * them back when done.
 */
#include "support/TraceCapture.h"

#include <lumora/foundation/diagnostics/StatlessWarning.h>
#include <lumora/foundation/diagnostics/Trace.h>

#include <desktop/LogSink.h>
#include <gtest/gtest.h>

#include <unistd.h>

namespace lumora {
namespace {

class SystemLog : public testing::Test {
protected:
    void SetUp() override
    {
        desktop::SetLogSink([](int priority, const char* tag, const char* text) {
            s_log += std::to_string(priority) + " " + tag + " " + text;
        });
    }

    void TearDown() override { desktop::SetLogSink(nullptr); }

    static std::string Take() { return std::exchange(s_log, {}); }

private:
    static inline std::string s_log;
};

TEST_F(SystemLog, ReceivesEachLevelAtItsPriorityWithTheThreadId)
{
    const std::pair<int, int> priorities[] = {{0, 2}, {1, 4}, {2, 3}, {3, 5}, {4, 6}, {7, 4}, {-1, 4}};
    // Levels 7 and -1 are outside the known range and fall back to priority 4, the one of level 1.
    // Without arguments the %s must come through untouched.
    for (const auto& [level, priority] : priorities) {
        Trace(static_cast<TraceLevel::Enum>(level), "100%s\n");
        EXPECT_EQ(Take(), std::to_string(priority) + " zandel <" + std::to_string(gettid()) + "> 100%s\n");
    }
}

TEST_F(SystemLog, IsSilentWhileSomebodySubscribes)
{
    {
        const test::TraceCapture traces(false);
        Trace(TraceLevel::Error, "%s %s %d", String(u"\u00E9x").Left(1), Utf8String("abc").Left(2), 7);
        DebugTrace(TraceLevel::Error, "only with the flag");
        EXPECT_EQ(traces.GetText(), "\xC3\xA9 ab 7");
        EXPECT_EQ(Take(), "");
    }
    Trace(TraceLevel::Error, "again");
    EXPECT_NE(Take(), "");
}

TEST(Debug, ConsoleLoggerPrintsFromItsMinimumLevel)
{
    IDebugLogger& previous = Debug::Instance();
    ConsoleDebugLogger console(TraceLevel::Warning);
    Debug::SetLogger(console);
    testing::internal::CaptureStdout();
    for (int value = 0; value <= 5; ++value) {
        const auto level = static_cast<TraceLevel::Enum>(value);
        Trace(level, "[%s]", Debug::GetTraceLevelString(level));
    }
    // Level 5 has no name but lies above the minimum, so it is printed with empty brackets.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Warning]\r\n[Error]\r\n[]\r\n");
    Debug::SetLogger(previous);
}

TEST(StatlessWarning, TracesANumberedLineUnderTheDebugFlag)
{
    test::TraceCapture traces;
    const StatlessWarning warning(12, u"%*d draws");
    warning.Emit();
    warning.Emit(u"extra");
    // Trigger fills in the format, with 3 as the width for *, which gives " 42"; Emit leaves it as
    // it is. A width of 254 would need 260 characters, and the text then comes out empty.
    warning.Trigger(nullptr, 3, 42);
    warning.Trigger(nullptr, 254, 42);
    for (const std::string text : {"%*d draws", "%*d draws - extra", " 42 draws", ""})
        EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "[0012] PerfAdvisor: " + text + ". Please see http")) << text;
    EXPECT_EQ(traces.Count("/0012\n"), 4);

    traces.Clear();
    Debug::SetDebugFlag(false);
    warning.Emit();
    EXPECT_EQ(traces.Count(), 0);
}

} // namespace
} // namespace lumora
