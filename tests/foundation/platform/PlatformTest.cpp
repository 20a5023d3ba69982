/*
 * Checks the platform layer against the system beneath it: loading libraries and comparing their
 * versions, memory figures, sleeping, local time and the test for a file's existence. The library
 * tests load small libraries by name and read the captured traces to learn why one was refused;
 * the others compare a result with what the C library or the kernel says.
 */
#include "support/TempFolder.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/platform/AndroidResource.h>
#include <lumora/foundation/platform/DynamicLibrary.h>
#include <lumora/foundation/platform/Platform.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <thread>

namespace lumora {
namespace {

TEST(DynamicLibrary, AcceptsOnlyItsOwnOrAnOlderVersion)
{
    // A null refusal means that the version is accepted. The parts are compared one by one:
    // 1.1820.2 is refused for its build 2 against 1, although its minor number is older.
    const std::pair<String, const char*> refusals[] = {
        {u"testSameVersion", nullptr},
        {u"testOlderVersion", nullptr},
        {u"testOtherMajor", "Version mismatch, Current: 1.1821.1 DLL: 2.1821.1\n"},
        {u"testNewerMinor", "DLL: 1.1822.1\n"},
        {u"testNewerBuild", "DLL: 1.1820.2\n"},
        {u"testNoVersion", "Unable to find version functions\n"},
    };
    for (const auto& [name, refusal] : refusals) {
        const test::TraceCapture traces;
        DynamicLibrary library;
        // Loading succeeds even for a version that is then refused; VersionCheck is a separate
        // step.
        ASSERT_TRUE(library.Load(name)) << traces.GetText();
        EXPECT_EQ(library.VersionCheck(), !refusal) << traces.GetText();
        EXPECT_TRUE(!refusal || traces.Contains(refusal)) << traces.GetText();
    }
}

TEST(DynamicLibrary, FindsFunctionsOnlyWhileLoaded)
{
    const test::TraceCapture traces;
    DynamicLibrary library;
    EXPECT_FALSE(library.Load(u""));
    EXPECT_FALSE(library.Load(u"absent"));
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "libabsent.so"));

    ASSERT_TRUE(library.Load(u"testNoVersion"));
    // This function is present, yet the version check above refuses the same library, so this one
    // alone does not satisfy it.
    const auto getVersion = reinterpret_cast<const char* (*)()>(library.GetFunctionAddress("GetEngineVersion"));
    ASSERT_TRUE(getVersion);
    EXPECT_STREQ(getVersion(), "01.1821.01");
    library.Unload();
    // On some systems a lookup with a null library handle searches the whole process and would
    // find malloc, so an unloaded library has to answer null itself.
    EXPECT_EQ(library.GetFunctionAddress("malloc"), nullptr);
}

TEST(Platform, MemoryStatusCountsAKilobyteAsAThousand)
{
    constexpr size_t Kilobytes = 256;
    const int zero = open("/dev/zero", O_RDWR);
    void* mapping = mmap(nullptr, Kilobytes * 1024, PROT_READ | PROT_WRITE, MAP_SHARED, zero, 0);
    ASSERT_NE(mapping, MAP_FAILED);

    Platform::MemoryStatus before, after;
    Platform::GetMemoryStatus(before);
    // Mapped pages become resident only when touched, so this write between the two readings makes
    // the difference.
    std::memset(mapping, 1, Kilobytes * 1024);
    Platform::GetMemoryStatus(after);
    // The 262144 bytes touched are reported as 256000.
    EXPECT_EQ(after.nDevZeroMemoryRSS - before.nDevZeroMemoryRSS, Kilobytes * 1000);
    EXPECT_GT(after.nProcessRSS, after.nDevZeroMemoryRSS + after.nHeapMemoryRSS);
    munmap(mapping, Kilobytes * 1024);
    close(zero);
}

TEST(Platform, SleepsTheWholeOfALongTime)
{
    // Counted in microseconds within 32 bits, these 71.6 minutes would shrink to 704 microseconds.
    constexpr unsigned int LongSleep = 4'294'968;
    // The detached thread sleeps on after the test has returned, so it shares ownership of the
    // flag instead of referring to a local variable.
    const auto woke = std::make_shared<std::atomic<bool>>(false);
    std::thread([woke] {
        Platform::Sleep(LongSleep);
        *woke = true;
    }).detach();
    // Far longer than the 704 microseconds a wrapped count would sleep, so the flag would be set
    // by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(*woke);
}

TEST(Platform, LocalTimeAgreesWithTheCLibrary)
{
    Platform::SystemTime time;
    Platform::GetLocalTime(time);
    tm local = {};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    // Lets mktime find out for itself whether summer time applies.
    local.tm_isdst = -1;
    // The clock is in microseconds and is brought to seconds here. The 30 seconds leave room for
    // the time between the two readings.
    EXPECT_NEAR(std::mktime(&local), Platform::GetLocalTime() / 1'000'000, 30);
    // Has to follow mktime, which works out tm_wday from the date.
    EXPECT_EQ(time.dayOfWeek, local.tm_wday);
}

TEST(AndroidResource, TellsWhetherAFileExists)
{
    const test::DeviceRoot root;
    // A file without content counts as existing too.
    root.Write("data/file", "");
    EXPECT_TRUE(zandel::AndroidResource::ResourceFileExists("/data/file"));
    EXPECT_FALSE(zandel::AndroidResource::ResourceFileExists("/data/other"));
}

} // namespace
} // namespace lumora
