/*
 * Drives the content writer and reader against bytes built by hand, so that both are held to the
 * format and not just to each other. The writer tests save small roots into a temporary folder and
 * compare whole files, or disturb the save with killed processes, size limits, links and locks to
 * see what becomes of the old file and of the new one beside it. The reader tests load bytes and
 * walk them in different orders, checking values, depth, failure reasons and traces. Recorders and
 * captures work by scope, so the place of their declaration decides what is measured.
 */
#include "support/AllocationCounter.h"
#include "support/ContentBytes.h"
#include "support/FileSizeLimit.h"
#include "support/PermissionRecorder.h"
#include "support/SyncRecorder.h"
#include "support/TempFolder.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/io/MemoryStream.h>
#include <lumora/foundation/math/Vector.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lumora::zandel {
namespace {

using namespace test;
using namespace test::content;
using namespace std::string_literals;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The pointer leads into the given bytes and copies nothing, so it holds just as long as they do.
// A literal passed here becomes a temporary that lives until the end of the calling expression.
const unsigned char* Data(const Bytes& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

/// Saves a root that holds one number.
bool SaveNumber(const std::string& path, int number, bool checkExisting = false, unsigned int revision = 0)
{
    Serializer writer;
    // The root has to be popped before the save, because a tag that is still open is left out of
    // the file. The chain stops at the first step that fails.
    return writer.PushTag("Root"_id) && writer.WriteAttribute("Number"_id, number) && writer.PopTag() &&
           writer.Save(String::FromUtf8(path), checkExisting, revision);
}

// The default stamp and revision are those of an unchecked save. Such a file has 32 bytes: 12 for
// the file header, 8 for the root's header, 8 for the attribute's header and 4 for the number. The
// tests that cut or limit a file depend on these sizes.
Bytes NumberFile(int number, uint32_t stamp = 18, uint32_t revision = 1)
{
    return File(Tag("Root", Attribute("Number", Raw(number))), stamp, revision);
}

// Hidden entries count too, so a leftover `.a.zandel-new` shows up beside `a`.
std::ptrdiff_t CountFiles(const TempFolder& folder)
{
    return std::distance(fs::directory_iterator(folder.GetPath()), {});
}

/// Saves in a child process that is killed, as with `kill -9`, half-way through writing the file.
void SaveAndDie(const std::string& path, int number)
{
    const pid_t child = fork();
    if (child == 0) {
        // The write that would take the file past its limit raises this signal, after the header and before the root.
        std::signal(SIGXFSZ, [](int) { raise(SIGKILL); });
        rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        // The file header takes 12 bytes and fits under 16, while the whole file takes 32 and does
        // not. The limit is set in the child, so the test process can still write larger files.
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
        SaveNumber(path, number);
        // Reached only if the save ends without meeting the limit; the parent then sees a normal
        // exit and reports it. `_exit` skips the exit handlers and stream flushes inherited from
        // the parent.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

/// A process that has made the file `path`, given it to `owner` and holds it under `flock`, as a save that hangs would,
/// until it is killed with the object.
class HeldFile {
public:
    HeldFile(const std::string& path, uid_t owner)
    {
        // The pipe carries one byte from the child: whether it holds the file. Without this report
        // the test could start its save before the lock is taken.
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        m_child = fork();
        if (m_child == 0) {
            const int file = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
            // The steps stop at the first failure, so `held` means that the file is open, belongs
            // to `owner` and is locked. Giving it to another user needs root.
            const bool held = file >= 0 && fchown(file, owner, owner) == 0 && flock(file, LOCK_EX) == 0;
            // After its report the child sleeps with the descriptor open, and that is what keeps
            // the lock.
            if (write(ready[1], &held, 1) == 1)
                pause();
            _exit(1);
        }
        // Closed before the read: if the child dies without a report, the read then meets the end
        // of the pipe and returns 0, where an open write end would keep it waiting.
        close(ready[1]);
        bool held = false;
        EXPECT_EQ(read(ready[0], &held, 1), 1);
        EXPECT_TRUE(held) << path;
        close(ready[0]);
    }

    ~HeldFile()
    {
        // The kill closes the child's descriptors and with them drops the lock. Waiting for the
        // process makes sure that this has happened when the destructor returns.
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }

    // A copy would kill the same process id a second time, when it may already belong to another
    // process.
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    pid_t m_child;
};

// The return type needs `struct`, since the function `stat` hides the type of that name. If the
// call fails, the failure is recorded and the caller gets a zeroed status.
struct stat GetStatus(const std::string& path)
{
    struct stat status = {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

TEST(Serializer, WritesTheFileByteForByte)
{
    const TempFolder folder;
    Serializer writer;
    ASSERT_TRUE(writer.PushTag(0x11, 0x22));
    ASSERT_TRUE(writer.WriteAttribute(0x33, Data("hello"), 5));
    ASSERT_TRUE(writer.WriteAttribute(0x44, String(u"ab")));
    ASSERT_TRUE(writer.PushTag(0x55) && writer.PopTag() && writer.PopTag());
    // Left open, so it is no part of the file.
    ASSERT_TRUE(writer.PushTag(0x66));
    ASSERT_TRUE(writer.Save(String::FromUtf8(folder.GetPath("a.zdl")), false, 0));

    // A record starts with its payload size shifted left by four, plus its kind in the low four
    // bits: 1 for a tag, 2 for an attribute. The root's 0x341 therefore means 0x34 = 52 bytes: 12
    // for the attribute that holds 0x22, 16 for "hello", 16 for "ab" and 8 for the empty tag.
    // Payloads are padded to four bytes, but the size leaves the padding out: "hello" claims 5 and
    // "ab", with its terminator, claims 6, yet both take 8.
    const Bytes expected = "\x21\x6C\x64\x7A\x12\0\0\0\x01\0\0\0"
                           "\x41\x03\0\0\x11\0\0\0"
                           "\x42\0\0\0\xE7\x30\x8D\x7C\x22\0\0\0"
                           "\x52\0\0\0\x33\0\0\0hello\0\0\0"
                           "\x62\0\0\0\x44\0\0\0a\0b\0\0\0\0\0"
                           "\x01\0\0\0\x55\0\0\0"s;
    EXPECT_EQ(folder.Read("a.zdl"), expected);
}

TEST(Serializer, StringsKeepNullAndEmptyApartAndWindowsGetTheirTerminator)
{
    // A null string is stored without any bytes and an empty one as its terminator alone. The
    // window ends in front of the "c", so its terminator has to be added by the writer and cannot
    // be taken from the text behind it.
    const std::pair<String, Bytes> cases[] = {
        {String(), ""}, {String::Empty(), Utf16(u"")}, {String(u"abc").Left(2), Utf16(u"ab")}};
    for (const auto& item : cases) {
        const Bytes stored = Attribute("Text", item.second);
        String text = item.first;
        const auto write = [&](Serializer& writer) { return writer.WriteAttribute("Text"_id, text); };
        EXPECT_EQ(Saved(write), stored);

        // Starting from another text shows that the read replaces it, with null as well. Saving
        // again must give the same bytes, which a null that came back as empty would not.
        text = u"old";
        ASSERT_TRUE(OpenRecords(stored)->ReadAttribute("Text"_id, text));
        EXPECT_EQ(Saved(write), stored);
    }
}

TEST(Serializer, RefusesWhatTheFormatCannotHold)
{
    Serializer writer;
    // No tag is open yet, so there is nothing to hold an attribute and nothing to pop.
    EXPECT_FALSE(writer.WriteAttribute(1, 5));
    EXPECT_FALSE(writer.WriteAttribute(1, String(u"a")));
    EXPECT_FALSE(writer.PopTag());

    ASSERT_TRUE(writer.PushTag(1));
    // A size has 28 bits, so 0x10000000 is one more than a record can claim. Eight bytes fewer fit
    // into the attribute, but its 8-byte header brings the tag's content back to 0x10000000, and
    // so the tag cannot be closed.
    const std::vector<unsigned char> large(0x10000000);
    EXPECT_FALSE(writer.WriteAttribute(2, large.data(), large.size()));
    ASSERT_TRUE(writer.WriteAttribute(2, large.data(), large.size() - 8));
    EXPECT_FALSE(writer.PopTag());

    const TempFolder folder;
    const TraceCapture traces(false);
    // The failed pop stays with the writer: a later save is refused before a file appears under
    // the name.
    EXPECT_FALSE(writer.Save(String::FromUtf8(folder.GetPath("a")), false, 0));
    EXPECT_FALSE(folder.Exists("a"));
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "[Serializer] Save, the content is too large for the format, " +
                                                       folder.GetPath("a") + " is left as it was\n"));

    // The loop ends when a push is refused, and the depth then shows that this happened exactly at
    // the limit.
    while (writer.PushTag(1)) {
    }
    EXPECT_EQ(writer.GetDepth(), MaxContentDepth);
}

TEST(Serializer, CountsRevisionsAndRefusesAFileThatSomeoneElseSaved)
{
    const TempFolder folder;
    // Stamp 4 is the first whose files count their saves.
    for (const uint32_t stamp : {4, 18}) {
        // The file stands at revision 5. A save that expects 4 must leave its bytes alone; one
        // that expects 5 writes revision 6, under stamp 18 even where the old file had stamp 4.
        folder.Write("a", NumberFile(1, stamp, 5));
        const TraceCapture traces(false);
        EXPECT_FALSE(SaveNumber(folder.GetPath("a"), 2, true, 4));
        EXPECT_EQ(traces.GetText(), "[Serializer] Save, " + folder.GetPath("a") +
                                        " was saved by someone else since it was read, or cannot be read\n");
        EXPECT_EQ(folder.Read("a"), NumberFile(1, stamp, 5));
        EXPECT_TRUE(SaveNumber(folder.GetPath("a"), 2, true, 5));
        EXPECT_EQ(folder.Read("a"), NumberFile(2, 18, 6));
    }
    const std::string path = folder.GetPath("a");
    // Without the check the old count is not carried on: the file goes from revision 6 back to 1.
    EXPECT_TRUE(SaveNumber(path, 3));
    EXPECT_EQ(folder.Read("a"), NumberFile(3, 18, 1));

    // None of these gives the writer a revision to compare: stamp 3 comes before the count, stamp
    // 19 is not supported, the third has no file header and the last is empty. The expected 77
    // then passes, and the count starts at 1.
    for (const Bytes& withoutRevision : {NumberFile(1, 3), NumberFile(1, 19, 5), Tag("Root"), ""s}) {
        folder.Write("a", withoutRevision);
        EXPECT_TRUE(SaveNumber(path, 4, true, 77));
        EXPECT_EQ(folder.Read("a"), NumberFile(4));
    }
    EXPECT_TRUE(SaveNumber(folder.GetPath("new"), 5, true, 77));
    EXPECT_EQ(folder.Read("new"), NumberFile(5));
}

TEST(Serializer, SavingOverAMappedFileKeepsItsReaderItsLinksAndItsPermissions)
{
    const TempFolder folder;
    const std::string path = folder.Write("a", NumberFile(1));
    const fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(path, permissions);
    fs::create_symlink(path, folder.GetPath("link"));
    const auto reader = MakeRef<Deserializer>();
    ASSERT_TRUE(reader->Load(String::FromUtf8(path)));

    // The save has to follow the link. If it put the new file in the link's place, `a` would still
    // hold 1 below.
    ASSERT_TRUE(SaveNumber(folder.GetPath("link"), 2));

    int number = 0;
    // Read after the save from content loaded before it. Writing into the old file in place would
    // change the bytes under a mapping, and the reader would see 2.
    EXPECT_TRUE(reader->ReadAttribute("Number"_id, number));
    EXPECT_EQ(number, 1);
    EXPECT_EQ(folder.Read("a"), NumberFile(2));
    EXPECT_EQ(fs::status(path).permissions(), permissions);
}

TEST(Serializer, AFailedSaveLeavesTheOldFileAndNothingElse)
{
    const TempFolder folder;
    const std::string path = folder.Write("a", NumberFile(1));
    const TraceCapture traces(false);
    {
        // The limit lets the file header through but not the root, so this save fails after it has
        // begun to write. The scope lifts the limit before the saves below, which must fail for
        // reasons of their own.
        const FileSizeLimit limit(16);
        EXPECT_FALSE(SaveNumber(path, 2));
    }
    EXPECT_FALSE(SaveNumber(folder.GetPath("missing/a"), 2));
    EXPECT_FALSE(SaveNumber(folder.GetPath(), 2));
    EXPECT_EQ(folder.Read("a"), NumberFile(1));
    EXPECT_EQ(CountFiles(folder), 1);

    EXPECT_EQ(traces.GetText(), "[Serializer] Save, unable to write " + path + ": File too large\n" +
                                    "[Serializer] Save, unable to write " + folder.GetPath("missing/a") +
                                    ": No such file or directory\n" + "[Serializer] Save, unable to write " +
                                    folder.GetPath() + ": Is a directory\n");
}

TEST(Serializer, ASaveThatIsKilledLeavesOneNewFileThatTheNextSaveTakesOver)
{
    const TempFolder folder;
    const std::string path = folder.Write("a", NumberFile(1));
    // The second killed save meets the leftover of the first. The count stays at 2 because it uses
    // the same name again; a fresh name for each save would make it 3.
    for (int number : {2, 3}) {
        SaveAndDie(path, number);
        EXPECT_EQ(folder.Read("a"), NumberFile(1));
        EXPECT_EQ(CountFiles(folder), 2);
    }

    ASSERT_TRUE(SaveNumber(path, 4));
    EXPECT_EQ(folder.Read("a"), NumberFile(4));
    EXPECT_EQ(CountFiles(folder), 1);
}

TEST(Serializer, ANewFileThatWasReplacedByALinkIsNotWrittenThrough)
{
    const TempFolder folder;
    const std::string path = folder.Write("a", NumberFile(1));
    const std::string other = folder.Write("b", "other");
    SaveAndDie(path, 2);
    fs::path left;
    // The leftover is found by ruling out the two known names, so this test does not depend on how
    // the save names it.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.GetPath()))
        left = entry.path().filename() != "a" && entry.path().filename() != "b" ? entry.path() : left;
    ASSERT_FALSE(left.empty());

    const TraceCapture traces(false);
    fs::remove(left);
    fs::create_hard_link(other, left);
    // A hard link opens like an ordinary file, so the save has to recognise it in another way than
    // the symbolic link, which the open itself can refuse. Hence two different errors, one for
    // each attempt.
    EXPECT_FALSE(SaveNumber(path, 3));
    fs::remove(left);
    fs::create_symlink(other, left);
    EXPECT_FALSE(SaveNumber(path, 3));
    EXPECT_EQ(traces.Count(": Operation not permitted\n"), 1) << traces.GetText();
    EXPECT_EQ(traces.Count(": Too many levels of symbolic links\n"), 1) << traces.GetText();
    EXPECT_EQ(folder.Read("a"), NumberFile(1));
    EXPECT_EQ(folder.Read("b"), "other");
}

TEST(Serializer, ANewFileThatIsNotAFileIsRefusedWithoutWaitingForIt)
{
    // A pipe that nobody reads gives "No such device or address" to an open for writing that does
    // not block. An open that blocks would wait for a reader.
    const struct {
        const char* kind;
        std::function<void(const std::string&)> make;
        std::string error;
    } cases[] = {
        {"pipe", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, "No such device or address"},
        {"folder", [](const std::string& at) { fs::create_directory(at); }, "Is a directory"},
    };
    for (const auto& item : cases) {
        const TempFolder folder;
        const std::string path = folder.Write("a", NumberFile(1));
        // The obstacle takes the name that the save uses for its new file, so the save meets it
        // before it can write.
        item.make(folder.GetPath(".a.zandel-new"));
        const TraceCapture traces(false);

        // A save that waits for the other end of the pipe fails the test instead of stopping it.
        std::future<bool> save = std::async(std::launch::async, [&] { return SaveNumber(path, 2); });
        if (save.wait_for(30s) != std::future_status::ready) {
            // Opening the read end releases a save that is stuck on the write end. Without it
            // neither `wait` nor the destructor of the future would return, since a future from
            // `std::async` waits for its task. The descriptor stays open until the save has ended.
            const int reader = open(folder.GetPath(".a.zandel-new").c_str(), O_RDONLY | O_NONBLOCK);
            ADD_FAILURE() << "the save waits for the " << item.kind;
            save.wait();
            close(reader);
            continue;
        }
        EXPECT_FALSE(save.get()) << item.kind;
        EXPECT_TRUE(
            traces.Contains(TraceLevel::Error, "[Serializer] Save, unable to write " + path + ": " + item.error + "\n"))
            << traces.GetText();
        EXPECT_EQ(folder.Read("a"), NumberFile(1)) << item.kind;
    }
}

TEST(Serializer, NoOneElseCanOpenTheNewFileBeforeItHasTheOldOnesPermissions)
{
    const TempFolder folder;
    const std::string path = folder.Write("a", NumberFile(1));
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    const PermissionRecorder permissions;

    ASSERT_TRUE(SaveNumber(path, 2));
    // Whoever opens it meanwhile would read the new bytes through that descriptor once they are written.
    const std::vector<mode_t> before = permissions.GetBefore();
    // One change of permissions is expected, and the entry holds what the new file had until then.
    // Checking just the final 0600 would miss a moment in which group or others could open it.
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0] & (S_IRWXG | S_IRWXO), 0u) << std::oct << before[0];
    EXPECT_EQ(GetStatus(path).st_mode & ACCESSPERMS, 0600u);
}

TEST(Serializer, ASaveGivesUpOnANewFileThatAnotherProcessHoldsAndRefusesAStrangersAtOnce)
{
    constexpr uid_t Stranger = 12345;
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away";

    // A file of root's own is worth waiting for, so the save tries for a while, traces the holder
    // and gives up. A stranger's file is refused for its owner whether it is locked or not, so
    // that trace must be missing.
    const struct {
        uid_t owner;
        std::string error;
        bool traced;
    } cases[] = {{0, "Resource temporarily unavailable", true}, {Stranger, "Operation not permitted", false}};
    for (const auto& item : cases) {
        const TempFolder folder;
        const std::string path = folder.Write("a", NumberFile(1));
        const std::string temporary = folder.GetPath(".a.zandel-new");
        // Saved on another thread, so that a save that hangs fails the test instead of stopping it: the holder goes
        // first, and lets it end.
        std::future<bool> save;
        const HeldFile held(temporary, item.owner);
        const TraceCapture traces(false);

        save = std::async(std::launch::async, [&] { return SaveNumber(path, 2); });
        ASSERT_EQ(save.wait_for(30s), std::future_status::ready) << "the save still waits for " << temporary;
        EXPECT_FALSE(save.get());
        EXPECT_EQ(traces.Contains(TraceLevel::Error, "[ReplaceFile] " + temporary + " has been held by another save"),
                  item.traced)
            << traces.GetText();
        EXPECT_TRUE(
            traces.Contains(TraceLevel::Error, "[Serializer] Save, unable to write " + path + ": " + item.error + "\n"))
            << traces.GetText();
        EXPECT_EQ(folder.Read("a"), NumberFile(1));
        // The owner is unchanged, so the refused save neither took the file over nor put one of
        // its own in its place.
        EXPECT_EQ(GetStatus(temporary).st_uid, item.owner);
    }
}

TEST(Serializer, ASaveByRootKeepsTheOwnerOfAnotherUsersFile)
{
    constexpr uid_t Owner = 12345;
    constexpr gid_t Group = 12346;
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away";

    const TempFolder folder;
    const std::string path = folder.Write("a", NumberFile(1));
    ASSERT_EQ(chown(path.c_str(), Owner, Group), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // A save that is killed half-way leaves a new file that is already theirs; the next save takes it over.
    SaveAndDie(path, 2);
    ASSERT_TRUE(SaveNumber(path, 3));

    EXPECT_EQ(folder.Read("a"), NumberFile(3));
    // A file made by root belongs to root at first, so these values must have been carried over
    // from the old file. Owner and group have different numbers, which would show them swapped.
    const struct stat saved = GetStatus(path);
    EXPECT_EQ(saved.st_uid, Owner);
    EXPECT_EQ(saved.st_gid, Group);
    EXPECT_EQ(saved.st_mode & ACCESSPERMS, 0640u);
    EXPECT_EQ(CountFiles(folder), 1);
}

TEST(Serializer, TheFolderIsSyncedOnceItHoldsTheNewName)
{
    const TempFolder folder;
    const std::string path = folder.Write("a", NumberFile(1));
    Bytes named;
    // The callback reads `a` at the moment the folder is synced. If that came before the rename,
    // `named` would hold the old number 1.
    const SyncRecorder syncs([&](const std::string& synced) {
        if (synced == folder.GetPath())
            named = folder.Read("a");
    });

    ASSERT_TRUE(SaveNumber(path, 2));
    // The content is synced first and the folder second. In the other order a crash could leave
    // the name on a file whose bytes had not reached the disk.
    EXPECT_EQ(syncs.GetPaths(), (std::vector<std::string>{folder.GetPath(".a.zandel-new"), folder.GetPath()}));
    EXPECT_EQ(named, NumberFile(2));
}

TEST(Serializer, SavesOfOneFileFromTwoThreadsTakeTurns)
{
    const TempFolder folder;
    const std::string path = folder.GetPath("a");
    // 64 KiB against five bytes: a file mixed from both saves would match neither of the results
    // accepted below.
    const Bytes large(1 << 16, 'x');
    const auto save = [&](const Bytes& blob) {
        for (int i = 0; i < 50; ++i) {
            Serializer writer;
            EXPECT_TRUE(writer.PushTag("Root"_id) && writer.WriteAttribute("Blob"_id, Data(blob), blob.size()) &&
                        writer.PopTag() && writer.Save(String::FromUtf8(path), false, 0));
        }
    };
    // The thread gets its own copies of the lambda and the blob, but the lambda refers to `path`,
    // which therefore has to outlive the join. Each round uses a writer of its own, so the threads
    // meet only at the file.
    std::thread other(save, large);
    save("small");
    other.join();

    const Bytes saved = folder.Read("a");
    EXPECT_TRUE(saved == File(Tag("Root", Attribute("Blob", large))) ||
                saved == File(Tag("Root", Attribute("Blob", "small"))));
    EXPECT_EQ(CountFiles(folder), 1);
}

TEST(Deserializer, ReadsEveryKindOfHeaderAtAnyAddress)
{
    const struct {
        Bytes file;
        uint32_t stamp, revision;
    } cases[] = {{NumberFile(7, 18, 9), 18, 9},
                 {Tag("Root", Attribute("Number", Raw(7))), 0, 0},
                 {NumberFile(7, 4, 2) + "trailing", 4, 2},
                 {NumberFile(7, 3), 3, 0}};

    const auto reader = MakeRef<Deserializer>();
    for (const auto& item : cases) {
        // The byte in front moves the file to an odd address when the buffer itself is aligned, so
        // loading from memory must not depend on alignment. The size passed below leaves that byte
        // out.
        const Bytes shifted = "x" + item.file;
        ASSERT_TRUE(reader->Load(Data(shifted) + 1, item.file.size()));
        EXPECT_EQ(reader->GetContentVersionStamp(), item.stamp);
        EXPECT_EQ(reader->GetRevision(), item.revision);
        EXPECT_EQ(reader->GetDepth(), 1u);
        int number = 0;
        EXPECT_TRUE(reader->ReadAttribute("Number"_id, number));
        EXPECT_EQ(number, 7);
    }

    // A failed load also lets go of the earlier content: the number that was just read as 7 is no
    // longer found.
    EXPECT_FALSE(reader->Load(Data("short"), 5));
    int number;
    EXPECT_FALSE(reader->ReadAttribute("Number"_id, number));
}

TEST(Deserializer, SaysWhyItRefuses)
{
    TraceCapture traces(false);
    const auto reader = MakeRef<Deserializer>();
    // Absent content is refused without a trace: a file header with nothing behind it, null data,
    // an empty path and a file that does not exist.
    EXPECT_FALSE(OpenFile(File("")));
    EXPECT_FALSE(reader->Load(nullptr, 100));
    EXPECT_FALSE(reader->Load(String()));
    EXPECT_FALSE(reader->Load(u"/no/such/file"));
    EXPECT_EQ(traces.GetText(), "");

    EXPECT_FALSE(OpenFile(NumberFile(1, 19)));
    // 0x41 is a tag that claims 4 bytes of payload, with nothing behind its header.
    EXPECT_FALSE(OpenFile(File(Raw(0x41, 9))));
    EXPECT_FALSE(reader->Load(static_cast<AAsset*>(nullptr)));
    EXPECT_EQ(traces.GetText(), "Unsupported content version stamp 19. (Supported range 0 to 18.)\n"
                                "Invalid zandelNode (Type:1, Size:4, Tag:9\n"
                                "AAsset is null.\n");

    // Only a root whose header is there but whose payload is cut short is worth a message.
    traces.Clear();
    const Bytes file = NumberFile(1);
    for (size_t size = 0; size < file.size(); ++size)
        EXPECT_FALSE(OpenFile(file.substr(0, size))) << size;
    // Of the 32 bytes, the first 20 hold the two headers. Cuts to 0 through 19 bytes stay silent,
    // and cuts to 20 through 31 give one message each, 12 in all. The size in the message is also
    // 12, but for another reason: 8 for the attribute's header and 4 for its number.
    const int cutPayloads = static_cast<int>(file.size()) - (12 + 8);
    EXPECT_EQ(traces.Count("Invalid zandelNode (Type:1, Size:12, Tag:" + std::to_string(Hash("Root")) + '\n'),
              cutPayloads);
    EXPECT_EQ(traces.Count(), cutPayloads);
}

TEST(Deserializer, NamesTheReasonForEachRefusal)
{
    const TraceCapture traces(false);
    const auto load = [](Deserializer& reader, const Bytes& bytes) {
        return reader.Load(Data(bytes), static_cast<unsigned>(bytes.size()));
    };
    // Magic and stamp take 8 bytes. From stamp 4 on a revision must follow, so stamp 4 alone fails
    // for want of it, while stamp 3 alone gets as far as the missing root.
    const auto header = [](uint32_t stamp) { return Raw(ContentMagic, stamp); };
    const Bytes number = Tag("Root", Attribute("Number", Raw(7)));
    const Bytes file = NumberFile(1);
    Bytes nest;
    // One tag more than the limit, so that a reader at its deepest still has a child to refuse.
    for (uint32_t i = 0; i < MaxContentDepth + 1; ++i)
        nest = Tag("Node", nest);

    const struct {
        const char* what;
        std::function<bool(Deserializer&)> refuse;
        ReadFailure::Enum failure;
    } cases[] = {
        {"null data", [](Deserializer& r) { return r.Load(nullptr, 100); }, ReadFailure::NoData},
        {"seven bytes", [&](Deserializer& r) { return load(r, "1234567"); }, ReadFailure::NoHeader},
        {"stamp 19", [&](Deserializer& r) { return load(r, NumberFile(1, 19)); }, ReadFailure::UnsupportedStamp},
        {"no revision", [&](Deserializer& r) { return load(r, header(4)); }, ReadFailure::NoRevision},
        {"nothing behind the revision", [&](Deserializer& r) { return load(r, header(18) + Raw(1)); },
         ReadFailure::NoRoot},
        {"nothing behind an old header", [&](Deserializer& r) { return load(r, header(3)); }, ReadFailure::NoRoot},
        {"a root cut short", [&](Deserializer& r) { return load(r, file.substr(0, file.size() - 1)); },
         ReadFailure::RootOutsideData},
        {"null asset", [](Deserializer& r) { return r.Load(static_cast<AAsset*>(nullptr)); }, ReadFailure::NoAsset},
        {"empty path", [](Deserializer& r) { return r.Load(String()); }, ReadFailure::EmptyPath},
        {"missing file", [](Deserializer& r) { return r.Load(u"/no/such/file"); }, ReadFailure::FileNotOpened},
        {"a walk before any load", [](Deserializer& r) { return r.PushNode("Node"_id); }, ReadFailure::NotLoaded},
        {"a jump before any load", [](Deserializer& r) { return r.JumpToNode(nullptr); }, ReadFailure::NotLoaded},
        {"a read before any load",
         [](Deserializer& r) {
             int value;
             return r.ReadAttribute("Number"_id, value);
         },
         ReadFailure::NotLoaded},
        {"a missing tag", [&](Deserializer& r) { return load(r, number) && r.PushNode("Node"_id); },
         ReadFailure::NoSuchTag},
        {"one tag too deep",
         [&](Deserializer& r) {
             // The load enters the root, so the depth starts at 1 and grows by one with each push.
             // At the limit a child is still there, and the refusal must name the depth and not a
             // missing tag.
             for (bool loaded = load(r, nest); loaded && r.GetDepth() < MaxContentDepth;)
                 r.PushNode("Node"_id);
             zandelNode* node = nullptr;
             return r.AdvanceNode(node);
         },
         ReadFailure::TooDeep},
        {"a jump to an attribute",
         [&](Deserializer& r) {
             // The root's header takes 8 bytes, so this is the address of the attribute behind it.
             // It lies in the bytes that the reader is given and is a valid record there, just of
             // the wrong kind.
             auto* attribute = reinterpret_cast<zandelNode*>(const_cast<char*>(number.data()) + 8);
             return load(r, number) && r.JumpToNode(attribute);
         },
         ReadFailure::NotATag},
        {"a missing attribute",
         [&](Deserializer& r) {
             int value;
             return load(r, number) && r.ReadAttribute("Other"_id, value);
         },
         ReadFailure::NoSuchAttribute},
        {"an attribute shorter than its value",
         [&](Deserializer& r) {
             // A vector of two floats needs 8 bytes, and the attribute holds 4.
             Vector2 vector;
             return load(r, number) && r.ReadAttribute("Number"_id, vector);
         },
         ReadFailure::AttributeTooShort},
    };

    for (const auto& item : cases) {
        // A new reader for each case, so that the failure of an earlier one cannot pass for the
        // expected one.
        const auto reader = MakeRef<Deserializer>();
        EXPECT_EQ(reader->GetFailure(), ReadFailure::None);
        EXPECT_FALSE(item.refuse(*reader)) << item.what;
        EXPECT_EQ(reader->GetFailure(), item.failure) << item.what;
    }

    const auto reader = MakeRef<Deserializer>();
    EXPECT_FALSE(load(*reader, NumberFile(1, 19)));
    EXPECT_TRUE(load(*reader, file));
    EXPECT_EQ(reader->GetFailure(), ReadFailure::None) << "a load starts anew";
}

TEST(Deserializer, NamesAPayloadThatFindsNoRoom)
{
    if (!AllocationFailure::IsPossible())
        GTEST_SKIP() << "the sanitizer owns the heap";

    const auto reader = OpenRecords(Attribute("Text", Utf16(u"ab")) + Attribute("List", Raw(1, 2)));
    String text;
    List<int> list;
    bool textRead, listRead;
    ReadFailure::Enum textFailure, listFailure;
    {
        // The checks of the test framework may allocate as well, so the results are kept in plain
        // variables and checked once this scope has ended.
        const AllocationFailure noMemory;
        textRead = reader->ReadAttribute("Text"_id, text);
        textFailure = reader->GetFailure();
        listRead = reader->ReadAttribute("List"_id, list);
        listFailure = reader->GetFailure();
    }
    EXPECT_FALSE(textRead);
    EXPECT_EQ(textFailure, ReadFailure::NoMemory);
    EXPECT_FALSE(listRead);
    EXPECT_EQ(listFailure, ReadFailure::NoMemory);
}

TEST(Deserializer, AssertsThatItsWalkStaysInsideItsTag)
{
    if (!ZANDEL_ASSERTIONS)
        GTEST_SKIP() << "assertions are off in this build";

    Bytes root = Tag("Root", Attribute("A", Raw(1)) + Attribute("B", Raw(2)));
    const auto reader = MakeRef<Deserializer>();
    int number = 0;
    // Reading the last attribute takes the walk to the end of the root's 24 bytes. When the root
    // then claims 12, that position lies beyond its end, and the next read has to notice.
    ASSERT_TRUE(reader->Load(Data(root), static_cast<unsigned>(root.size())) && reader->ReadAttribute("B"_id, number));

    // Bytes that change while they are read: the root now claims only its first attribute.
    root.replace(0, 4, Raw(uint32_t{12 << 4 | 1}));
    EXPECT_DEATH(reader->ReadAttribute("A"_id, number), "a tag's walk went past its end");
}

TEST(Deserializer, AssertsThatAScopeLeavesOnlyTheTagsThatItEntered)
{
    if (!ZANDEL_ASSERTIONS)
        GTEST_SKIP() << "assertions are off in this build";

    const auto reader = OpenRecords(Tag("Outer", Tag("Inner")));
    const ScopedNode outer(*reader, "Outer"_id);
    // The root is at depth 1, Outer at 2 and Inner at 3, so popping to 1 also leaves Outer, which
    // the inner scope did not enter. The statement runs in a child process, so the reader here is
    // still inside Outer for the second check.
    EXPECT_DEATH(
        {
            const ScopedNode inner(*reader, "Inner"_id);
            reader->PopToDepth(1);
        },
        "a tag entered outside this scope was left inside it");
    EXPECT_DEATH(
        {
            for (ChildNodes children(*reader); children.Next();)
                reader->PopToDepth(1);
        },
        "a tag entered outside this walk was left inside it");
}

TEST(Deserializer, WalksChildrenInOrderWithoutAllocating)
{
    const auto numbered = [](const char* name, int number) { return Tag(name, Attribute("Number", Raw(number))); };
    const auto reader = Open(Tag(
        "Root", "Timeline", Attribute("Node", "x") + numbered("Node", 1) + numbered("Mask", 2) + numbered("Node", 3)));
    // Strings the numbers together in the order of the visit: 1 and then 3 give 1 * 10 + 3 = 13.
    // `Next` stands first in the condition, so the read takes place inside the child just entered.
    const auto digits = [&](ChildNodes&& children) {
        int all = 0;
        for (int number; children.Next() && reader->ReadAttribute("Number"_id, number);)
            all = all * 10 + number;
        return all;
    };

    // Declared once the content is built, so that it counts the walks and not the setup.
    const AllocationCounter allocations;
    EXPECT_EQ(reader->GetNodeCount(), 3u);
    // The attribute that shares the id of these tags is not counted, and "Type" below cannot be
    // entered, because it is an attribute too.
    EXPECT_EQ(reader->GetNodeCount("Node"_id), 2u);
    EXPECT_EQ(digits(ChildNodes(*reader, "Node"_id)), 13);
    EXPECT_EQ(digits(ChildNodes(*reader)), 123);
    EXPECT_FALSE(reader->PushNode("Type"_id));

    zandelNode* mask = nullptr;
    ASSERT_TRUE(reader->AdvanceToNode("Mask"_id, mask));
    reader->PopNode();
    // One pop more than there are tags to leave below the root: the root has to stay, with its
    // three children still in reach.
    reader->PopNode();
    EXPECT_EQ(reader->GetNodeCount(), 3u);

    int number = 0;
    // The temporary scope lasts until the end of the expression, so the read happens inside the
    // mask, and the depth is back at 1 afterwards.
    EXPECT_TRUE(ScopedNode(*reader, mask) && reader->ReadAttribute("Number"_id, number));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(reader->GetDepth(), 1u);
    EXPECT_EQ(allocations.GetCount(), 0u);
}

TEST(Deserializer, FindsTheFirstChildWithAnIdWhateverWasReadBefore)
{
    const auto numbered = [](int number) { return Attribute("Number", Raw(number)); };
    // "Number" occurs twice in the root and once in each node, with a different value each time,
    // so the value tells which one was found.
    const auto reader = OpenRecords(numbered(1) + Tag("Node", numbered(2)) + Attribute("Other", Raw(3)) + numbered(4) +
                                    Tag("Node", numbered(5)));
    const auto read = [&](uint32_t id) {
        int number = 0;
        return reader->ReadAttribute(id, number) ? number : 0;
    };

    EXPECT_EQ(read("Other"_id), 3);
    // The walk now stands behind "Other", with the second "Number" ahead. A search that only went
    // on from there would give 4.
    EXPECT_EQ(read("Number"_id), 1);
    EXPECT_EQ(read("Missing"_id), 0);
    EXPECT_EQ(read("Number"_id), 1);
    EXPECT_EQ(read("Other"_id), 3);
    {
        const ScopedNode node(*reader, "Node"_id);
        EXPECT_TRUE(node);
        EXPECT_EQ(read("Number"_id), 2);
    }
    int all = 0;
    for (ChildNodes nodes(*reader, "Node"_id); nodes.Next();)
        all = all * 10 + read("Number"_id);
    // The two nodes give 2 and 5, so each read was answered from the node being visited and not
    // from the root, which would give 1.
    EXPECT_EQ(all, 25);
    EXPECT_EQ(read("Number"_id), 1);
}

TEST(Deserializer, LookingForATagThatIsNotThereLosesNoChild)
{
    const auto reader =
        OpenRecords(Attribute("Name", Raw(1)) + Attribute("Value", Raw(2)) + Tag("Node") + Attribute("Last", Raw(3)));
    const auto read = [&](uint32_t id) {
        int number = 0;
        return reader->ReadAttribute(id, number) ? number : 0;
    };

    EXPECT_EQ(read("Name"_id), 1);
    // This search looks through the children behind "Name" in vain. It must not use them up: the
    // reads that follow still have to find theirs.
    EXPECT_FALSE(reader->PushNode("Controller"_id));
    EXPECT_EQ(read("Value"_id), 2);
    EXPECT_FALSE(reader->PushNode("Missing"_id));
    EXPECT_EQ(read("Last"_id), 3);
    EXPECT_EQ(read("Name"_id), 1);
    EXPECT_TRUE(ScopedNode(*reader, "Node"_id));
}

TEST(Deserializer, RulesATagOutOnlyOnceTheWalkHasPassedEveryChild)
{
    const auto reader =
        OpenRecords(Attribute("Name", Raw(1)) + Tag("Node", Attribute("Other", Raw(3))) + Attribute("Value", Raw(2)));
    int number = 0;

    // True means only that the tag has not been ruled out. As long as some child has not been
    // passed, a tag that is missing gets the same answer as one that is there.
    EXPECT_TRUE(reader->MayHaveNode("Controller"_id));
    EXPECT_TRUE(reader->ReadAttribute("Name"_id, number));
    EXPECT_TRUE(reader->MayHaveNode("Controller"_id));
    EXPECT_TRUE(reader->ReadAttribute("Value"_id, number));
    // "Value" is the last child, so reading it has taken the walk past all three, and the reader
    // can tell the absent tag from the present one.
    EXPECT_FALSE(reader->MayHaveNode("Controller"_id));
    EXPECT_TRUE(reader->MayHaveNode("Node"_id));
    {
        const ScopedNode node(*reader, "Node"_id);
        // What is known about the parent does not carry over to the node just entered. The search
        // for "Value" fails here, as it belongs to the parent, but it passes the node's one child
        // and settles the question.
        EXPECT_TRUE(reader->MayHaveNode("Controller"_id));
        EXPECT_FALSE(reader->ReadAttribute("Value"_id, number));
        EXPECT_FALSE(reader->MayHaveNode("Controller"_id));
    }
}

TEST(Deserializer, AChildLongerThanItsParentEndsTheWalk)
{
    // "Bad" claims 12 bytes, but its parent has just 8 left, the header of "Inside". Following
    // that size would lead 4 bytes into "Sibling", so the walk has to end in front of "Bad".
    const Bytes overlong = Raw(uint32_t{12 << 4 | 1}, Hash("Bad")) + Tag("Inside");
    const auto reader = OpenRecords(Tag("Parent", Tag("Good") + overlong) + Tag("Sibling"));

    const ScopedNode parent(*reader, "Parent"_id);
    EXPECT_EQ(reader->GetNodeCount(), 1u);
    EXPECT_FALSE(reader->PushNode("Bad"_id));
    EXPECT_FALSE(reader->PushNode("Inside"_id));
    EXPECT_TRUE(ScopedNode(*reader, "Good"_id));
    // Asked again because the walk now stands behind "Good", directly at the overlong record,
    // where the first search began at the start of the parent.
    EXPECT_FALSE(reader->PushNode("Inside"_id));
    EXPECT_EQ(reader->GetNodeCount(), 1u);
}

TEST(Deserializer, AChildLongerThanItsParentIsNotHandedOutWhereAWalkStopped)
{
    // Each record claims twelve bytes of payload where its parent holds four.
    const auto overlong = [](uint32_t kind, const char* name) { return Raw(uint32_t{12 << 4 | kind}, Hash(name), 0); };
    // The bad record is reached in three ways, by a read, by a step of a walk and by a push, and
    // each must check it against the end of the parent.
    const auto reader = OpenRecords(Tag("Attributes", Attribute("Good", Raw(1)) + overlong(2, "Bad")) +
                                    Tag("Tags", Tag("Node") + overlong(1, "Node")) + Tag("Pushed", overlong(1, "Bad")));

    int number = 0;
    EXPECT_TRUE(ScopedNode(*reader, "Attributes"_id) && reader->ReadAttribute("Good"_id, number) &&
                !reader->ReadAttribute("Bad"_id, number));
    {
        const ScopedNode tags(*reader, "Tags"_id);
        ChildNodes nodes(*reader, "Node"_id);
        EXPECT_TRUE(nodes.Next());
        EXPECT_FALSE(nodes.Next());
    }
    EXPECT_TRUE(ScopedNode(*reader, "Pushed"_id) && !reader->PushNode("Bad"_id));
    EXPECT_EQ(reader->GetDepth(), 1u);
}

TEST(Deserializer, RefusesToGoDeeperThanItsLimit)
{
    Bytes nest;
    for (uint32_t i = 0; i < MaxContentDepth + 1; ++i)
        nest = Tag("Node", nest);

    const auto reader = Open(nest);
    while (reader->PushNode("Node"_id)) {
    }
    EXPECT_EQ(reader->GetDepth(), MaxContentDepth);
    ChildNodes children(*reader);
    EXPECT_FALSE(children.Next());
    // `Next` returns false both at the end of the children and at the depth limit; this call tells
    // the two apart.
    EXPECT_TRUE(children.WasTooDeep());
}

TEST(Deserializer, TypedReadersStayInsideThePayload)
{
    const auto reader =
        OpenRecords(Attribute("Empty", "") + Attribute("Byte", "\x80") + Attribute("Two", Raw(1.0f, 2.0f)) +
                    Attribute("Cut", Utf16(u"a") + Utf16(u"b")) + Attribute("Open", Raw(u'a', u'b') + "c"));

    Vector3 vector(7, 8, 9);
    // Three floats need 12 bytes and "Two" holds 8. A failed read must not fill in a part, so the
    // vector keeps its starting values.
    EXPECT_FALSE(reader->ReadAttribute("Two"_id, vector));
    EXPECT_FALSE(reader->ReadAttribute("Missing"_id, vector));
    EXPECT_EQ(vector, Vector3(7, 8, 9));

    bool flag = false;
    EXPECT_FALSE(reader->ReadAttribute("Empty"_id, flag));
    EXPECT_TRUE(reader->ReadAttribute("Byte"_id, flag));
    // Compares the stored byte, because a flag that simply took over 0x80 would not be a proper
    // bool, even if it tested as true.
    EXPECT_EQ(Raw(flag), "\x01");

    String text;
    // "Cut" holds two terminated texts, and reading stops at the first terminator. "Open" has no
    // terminator and an odd fifth byte, which is no whole character and is dropped.
    EXPECT_TRUE(reader->ReadAttribute("Cut"_id, text) && text == u"a");
    EXPECT_TRUE(reader->ReadAttribute("Open"_id, text) && text == u"ab");

    ByteArray bytes;
    // The array starts out owning memory, so a pointer, size or flag left over from before would
    // show after the empty read.
    bytes.data = new unsigned char[3];
    bytes.owned = true;
    EXPECT_TRUE(reader->ReadAttribute("Empty"_id, bytes));
    EXPECT_TRUE(!bytes.data && bytes.size == 0 && !bytes.owned);

    MemoryStream stream;
    EXPECT_TRUE(reader->ReadAttribute("Empty"_id, stream));
    ASSERT_TRUE(reader->ReadAttribute("Two"_id, stream));
    // The stream has to stand at its start after the load, so that its user reads the payload from
    // the first byte.
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(Bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetLength()), Raw(1.0f, 2.0f));
}

} // namespace
} // namespace lumora::zandel
