/*
 * Tests the memory, file and mapped streams through the interface they share. ExpectReadOnlyAbcd
 * holds the checks for a read-only stream of four bytes and is run on both a memory stream and a
 * mapped file. The FileStreams fixture keeps one file stream and one mapped stream and opens them
 * again and again within a test, so a new Open has to replace the state of the one before.
 * Contents are compared with the file on disk.
 */
#include "support/TempFolder.h"

#include <lumora/foundation/io/DevicePath.h>
#include <lumora/foundation/io/FileMapStream.h>
#include <lumora/foundation/io/FileStream.h>
#include <lumora/foundation/io/MemoryStream.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace lumora {
namespace {

const unsigned char* Bytes(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

unsigned int Write(Stream& stream, std::string_view text)
{
    return stream.Write(Bytes(text.data()), static_cast<unsigned int>(text.size()));
}

/// Reads what is left of a short stream; with an offset, from there.
template <class... Offset>
std::string ReadRest(Stream& stream, Offset... offset)
{
    unsigned char buffer[64];
    return std::string(buffer, buffer + stream.Read(buffer, offset..., sizeof(buffer)));
}

void ExpectReadOnlyAbcd(Stream& stream)
{
    EXPECT_TRUE(stream.CanRead() && stream.CanSeek() && !stream.CanWrite());
    EXPECT_EQ(Write(stream, "x"), 0u);
    EXPECT_EQ(ReadRest(stream, 1), "bcd");
    EXPECT_EQ(ReadRest(stream), "");
    // Position 4, just past the last byte, is valid. The next two seeks lead to 3 and then 2, from
    // where +3 and -3 leave the range 0 to 4 and the extreme offsets would overflow. Refused seeks
    // keep the position at 2, so the read below gets two bytes, although it asks for UINT_MAX with
    // room for two.
    EXPECT_TRUE(stream.Seek(4, SeekOrigin::Begin));
    EXPECT_TRUE(stream.Seek(-1, SeekOrigin::End));
    EXPECT_TRUE(stream.Seek(-1, SeekOrigin::Current));
    for (const int offset : {3, -3, INT_MAX, INT_MIN})
        EXPECT_FALSE(stream.Seek(offset, SeekOrigin::Current)) << offset;

    unsigned char rest[2];
    EXPECT_EQ(stream.Read(nullptr, 0, 1), 0u);
    EXPECT_EQ(stream.Read(rest, UINT_MAX), 2u);
    EXPECT_EQ(stream.GetPosition(), 4u);

    stream.Close();
    EXPECT_EQ(stream.GetLength(), 0u);
    EXPECT_FALSE(stream.CanRead());
    EXPECT_EQ(ReadRest(stream), "");
}

TEST(MemoryStream, ReadsTheCallersBytesInPlace)
{
    // The stream covers the four bytes from offset 2 on. It cannot grow memory it was handed, so
    // Allocate reports 4.
    MemoryStream stream(Bytes("..abcd.."), 2, 4);
    EXPECT_EQ(stream.Allocate(100), 4u);
    ExpectReadOnlyAbcd(stream);
}

TEST(MemoryStream, OverwritesAndGrowsEvenFromItsOwnBytes)
{
    MemoryStream stream;
    Write(stream, "abcd");
    stream.Seek(1, SeekOrigin::Begin);
    Write(stream, "X");
    EXPECT_EQ(ReadRest(stream, 0), "aXcd");
    // The source is the stream's own buffer, which may move as it grows, so the bytes have to
    // survive the move. Doubling 4 bytes 14 times gives 0x10000.
    while (stream.GetLength() < 0x10000)
        ASSERT_NE(stream.Write(stream.GetBuffer(), stream.GetLength()), 0u);
    EXPECT_EQ(ReadRest(stream, 0x10000 - 8), "aXcdaXcd");
}

TEST(MemoryStream, RefusesWhatDoesNotFit)
{
    MemoryStream stream;
    Write(stream, "abcd");
    // Position 4 plus this count wraps round to 2 in 32 bits, so a plain comparison of the sum
    // with the capacity would let it pass.
    EXPECT_EQ(stream.Write(Bytes("x"), UINT_MAX - 1), 0u);
    EXPECT_EQ(stream.Allocate(UINT_MAX), 4u);
    EXPECT_EQ(stream.Allocate(2), 2u);
    EXPECT_EQ(ReadRest(stream), "") << "the position is past the length";

    stream.Close();
    EXPECT_EQ(Write(stream, "x"), 0u);
    EXPECT_EQ(stream.Allocate(2), 2u);
    EXPECT_EQ(Write(stream, "xy"), 2u);
}

class FileStreams : public testing::Test {
protected:
    String Path(std::string_view name) const { return String::FromUtf8(folder.GetPath(name)); }

    test::TempFolder folder;
    const std::unique_ptr<IFileStream> file{CreateFileStream()};
    const std::unique_ptr<IFileMapStream> mapped{CreateFileMapStream()};
};

TEST_F(FileStreams, EachModeOpensAndWritesInItsOwnWay)
{
    struct Case {
        int mode;
        bool creates;
        bool canRead;
        const char* afterWriting; ///< "X" to a file of "abc"; null when the mode refuses an existing file.
    };
    // Modes 9 and -1 are not among the known ones and behave like 4, read only. The position reads
    // 0 after opening, even in modes where the X then lands at the end.
    const Case cases[] = {{0, false, false, "abcX"}, {1, true, false, "abcX"}, {2, true, false, nullptr},
                          {3, true, false, "Xbc"},   {4, false, true, "abc"},  {5, true, false, "abcX"},
                          {6, false, true, "Xbc"},   {7, true, true, "abcX"},  {8, false, false, "X"},
                          {9, false, true, "abc"},   {-1, false, true, "abc"}};
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.mode);
        const auto mode = static_cast<FileMode::FileMode>(expected.mode);
        EXPECT_EQ(file->Open(Path("new" + std::to_string(expected.mode)), mode), expected.creates);

        folder.Write("old", "abc");
        ASSERT_EQ(file->Open(Path("old"), mode), expected.afterWriting != nullptr);
        EXPECT_EQ(file->CanRead(), expected.canRead);
        EXPECT_EQ(file->GetPosition(), 0u);
        EXPECT_EQ(Write(*file, "X"), file->CanWrite() ? 1u : 0xFFFFFFFFu);
        EXPECT_EQ(folder.Read("old"), expected.afterWriting ? expected.afterWriting : "abc");
    }
}

TEST_F(FileStreams, CreatesFilesWithItsPermissionsUnderAUtf8Name)
{
    // With the mask at 0, the file shows the exact permissions that the stream asks for.
    const mode_t previousMask = umask(0);
    EXPECT_TRUE(file->Open(Path("") + u"/\u00E9", FileMode::CreateNew));
    umask(previousMask);
    EXPECT_EQ(std::filesystem::status(folder.GetPath("\xC3\xA9")).permissions(), std::filesystem::perms(0744));
    EXPECT_FALSE(file->Open(u"", FileMode::Read));
    EXPECT_TRUE(file->CanWrite()) << "an empty path leaves the stream open";
}

TEST_F(FileStreams, TruncateAndPositionalReadGoByTheRealOffset)
{
    folder.Write("file", "abc");
    ASSERT_TRUE(file->Open(Path("file"), FileMode::ReadWriteAtEnd));
    Write(*file, "d");
    // The append has moved the offset to 4, so this cut keeps the d, while GetLength still answers
    // 3, the size at opening. Seeking 2 back from the real end gives offset 2, and the second cut
    // leaves "ab".
    EXPECT_TRUE(file->Truncate());
    EXPECT_EQ(file->GetLength(), 3u);
    EXPECT_EQ(ReadRest(*file, 1), "bcd");

    EXPECT_TRUE(file->Seek(-2, SeekOrigin::End));
    EXPECT_FALSE(file->Seek(INT_MAX, SeekOrigin::Current));
    EXPECT_FALSE(file->Seek(-3, SeekOrigin::Current));
    EXPECT_TRUE(file->Truncate());
    EXPECT_EQ(folder.Read("file"), "ab");
}

TEST_F(FileStreams, MapsAFile)
{
    folder.Write("file", "abcd");
    ASSERT_TRUE(mapped->Open(Path("file")));
    EXPECT_EQ(std::string(mapped->GetBuffer(), mapped->GetBuffer() + mapped->GetLength()), "abcd");
    ExpectReadOnlyAbcd(*mapped);
}

TEST_F(FileStreams, RefusesFilesThatItCannotServe)
{
    folder.Write("empty", "");
    // The size is 4 GiB plus 4 bytes, which would look like 4 in a 32-bit length.
    std::filesystem::resize_file(folder.Write("huge", ""), 0x1'0000'0004);
    ASSERT_EQ(mkfifo(folder.GetPath("pipe").c_str(), S_IRWXU), 0);
    // A lock of an open file description conflicts with this process as another process's would.
    const int writer = open(folder.Write("locked", "abcd").c_str(), O_WRONLY);
    // The zeroed fields make the lock cover the whole file, and l_pid has to be 0 for this kind of
    // lock.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(fcntl(writer, F_OFD_SETLK, &lock), 0);

    // Opening a pipe for reading normally waits for a writer, so it has to be refused without
    // blocking.
    for (const char* name : {"missing", "empty", "huge", "locked", "pipe", "."}) {
        EXPECT_FALSE(mapped->Open(Path(name))) << name;
        EXPECT_EQ(mapped->GetBuffer(), nullptr);
    }
    EXPECT_FALSE(file->Open(Path("huge"), FileMode::Read));
    EXPECT_FALSE(file->Open(Path("pipe"), FileMode::Read));
    EXPECT_FALSE(file->Open(Path("pipe"), FileMode::CreateNew));
    // Closing the descriptor releases the lock, and the same file can then be mapped.
    close(writer);
    EXPECT_TRUE(mapped->Open(Path("locked")));
}

TEST_F(FileStreams, PhoneFoldersLieUnderTheDeviceRoot)
{
    EXPECT_EQ(ResolveDevicePath("/data/a").GetView(), "/data/a");

    const test::DeviceRoot root;
    root.Write("system/fonts/a.ttf", "abcd");
    EXPECT_TRUE(file->Open(u"/system/fonts/a.ttf", FileMode::Read));
    EXPECT_TRUE(mapped->Open(u"/system/fonts/a.ttf"));
    EXPECT_EQ(ResolveDevicePath("/data").GetView(), root.GetPath("data"));
    // The folder name must match whole and at the start, so /database and /tmp/data/a stay as they
    // are, as do relative and empty paths.
    for (const char* path : {"/database", "data/a", "/tmp/data/a", ""})
        EXPECT_EQ(ResolveDevicePath(path).GetView(), path);
}

} // namespace
} // namespace lumora
