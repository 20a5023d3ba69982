/*
 * Tests path handling as pure text and then file operations on real folders. The Path tests run
 * tables of inputs through the splitting, joining and relative-path functions without needing the
 * files to exist. FileSystemTest creates a temporary device root, reaches it through At or through
 * phone paths such as /data, and checks the outcome on disk as well as the returned result.
 */
#include <lumora/foundation/io/FileSystem.h>
#include <lumora/foundation/io/Path.h>

#include "support/StringPrinters.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace lumora {
namespace {

TEST(Path, Splits)
{
    // GetFileExtension goes by the last dot of the whole path, even one in a folder name:
    // "/data/a.b/file" yields ".b/file" and leaves "/data/a". GetFileNameLessExtension looks at
    // the name alone and keeps "file". A backslash is no separator here.
    const struct {
        String path, folder, name, extension, lessExtension, nameLessExtension;
    } cases[] = {
        {u"/data/x/file.zdl", u"/data/x/", u"file.zdl", u".zdl", u"/data/x/file", u"file"},
        {u"/data/a.b/file", u"/data/a.b/", u"file", u".b/file", u"/data/a", u"file"},
        {u"a\\b", u"", u"a\\b", u"", u"a\\b", u"a\\b"},
        {u"a/b.\xDC00", u"a/", u"b.\xDC00", u".\xDC00", u"a/b", u"b"},
        {u"/", u"/", u"", u"", u"/", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFilePath(c.path), c.folder);
        EXPECT_EQ(GetFileName(c.path), c.name);
        EXPECT_EQ(GetFileExtension(c.path), c.extension);
        EXPECT_EQ(GetFilePathLessExtension(c.path), c.lessExtension);
        EXPECT_EQ(GetFileNameLessExtension(c.path), c.nameLessExtension);
    }
    EXPECT_EQ(FindLastPathSeperator(u"file"), INT_MIN);
}

TEST(Path, ConvertsAndJoins)
{
    EXPECT_FALSE(IsNativeFilePath(u"a\\b"));
    EXPECT_EQ(ConvertNativeFilePath(u"a\\b\\c"), u"a/b/c");
    EXPECT_EQ(ConvertFilePathToWindows(u"/a/b"), u"\\a\\b");
    EXPECT_TRUE(IsRelativePath(String()));
    EXPECT_EQ(ConcatenatePaths(u"/data///", u"x"), u"/data/x");
    EXPECT_EQ(ConcatenatePaths(u"/data", u"/x"), u"/data//x");
    EXPECT_EQ(ConcatenatePaths(u"", u"x"), u"x");
    EXPECT_EQ(RelativeToAbsolute(u"/", u"x"), u"/x");
    EXPECT_EQ(RelativeToAbsolute(u"/data", u"/x"), u"/x");
}

TEST(Path, FindsTheWayFromABase)
{
    // The last name of the path does not count as shared, so equal paths give "../b" and not ".".
    // Names are compared whole, which keeps /a/b from being a parent of /a/bc, and repeated
    // slashes in the base add no steps up. If either side is relative, the path comes back
    // unchanged.
    const String cases[][3] = {
        {u"/a/x/y", u"/a/b", u"../../b"}, {u"/a/b", u"/a/b/c/d", u"./c/d"},
        {u"/a/b/", u"/a/b/c", u"./c"},    {u"/a/b", u"/a/bc", u"../bc"},
        {u"/a/b", u"/a/b", u"../b"},      {u"/a/b/c", u"/a/b", u"../../b"},
        {u"/a/x//", u"/a/b", u"../b"},    {u"/a//x", u"/a/b", u"../b"},
        {u"/a//", u"/a/b", u"./b"},       {u"/", u"/a", u"./a"},
        {u"a", u"/a/b", u"/a/b"},         {u"/a", u"a/b", u"a/b"},
    };
    for (const auto& [base, path, expected] : cases)
        EXPECT_EQ(AbsoluteToRelative(base, path), expected) << test::ToStdString(base);
}

TEST(Path, RecognisesContentFiles)
{
    EXPECT_TRUE(IsZandelFile(u"a.ZDL", ZandelFileTypes::Zdl));
    EXPECT_TRUE(IsZandelFile(u"a.zandelm", ZandelFileTypes::All));
    EXPECT_FALSE(IsZandelFile(u"a.ZDL", ZandelFileTypes::Zandel));
    EXPECT_FALSE(IsZandelFile(u"a.zdlx", ZandelFileTypes::All));
}

class FileSystemTest : public testing::Test {
protected:
    String At(const char* name) const { return String::FromUtf8(folder.GetPath(name)); }

    test::DeviceRoot folder;
};

TEST_F(FileSystemTest, MakesAndRemovesFolders)
{
    // Doubled, mixed and trailing separators are accepted, and a folder that exists counts as
    // success. CreateDirectory, in contrast, fails on an existing folder.
    EXPECT_TRUE(CreateDirectoryRecursive(At("a//\u00E9\\c/")));
    EXPECT_TRUE(folder.Exists("a/\u00E9/c"));
    EXPECT_TRUE(CreateDirectoryRecursive(At("a")));
    EXPECT_TRUE(CreateDirectoryRecursive(u""));
    EXPECT_FALSE(CreateDirectory(At("a")));
    EXPECT_FALSE(RemoveDirectory(At("a")));
    EXPECT_TRUE(RemoveDirectory(At("a\\\u00E9\\c")));
    EXPECT_FALSE(FileExists(At("a/\u00E9/c")));

    folder.Write("file", "x");
    EXPECT_FALSE(CreateDirectoryRecursive(At("file")));
    EXPECT_FALSE(CreateDirectoryRecursive(At("file/below")));
    EXPECT_TRUE(DeleteFile(At("file")));
    EXPECT_FALSE(DeleteFile(At("file")));
}

TEST_F(FileSystemTest, LooksForThePhonesFoldersUnderTheDeviceRoot)
{
    folder.Write("data/marker", "x");
    ASSERT_TRUE(FileExists(u"/data/marker"));
    EXPECT_TRUE(CreateDirectoryRecursive(u"/data/reports/today"));
    EXPECT_TRUE(folder.Exists("data/reports/today"));
}

TEST_F(FileSystemTest, AFailedCopyChangesNothing)
{
    const std::string large(100000, 'x');
    folder.Write("large", large);
    folder.Write("small", "abc");
    EXPECT_TRUE(CopyFile(At("large"), At("copy"), true));
    // The hard link makes alias and copy the same file under two names. Copying one onto the other
    // must be refused before the target is emptied, or the contents would be lost.
    ASSERT_EQ(link(folder.GetPath("copy").c_str(), folder.GetPath("alias").c_str()), 0);

    EXPECT_FALSE(CopyFile(At("small"), At("copy"), true));
    EXPECT_FALSE(CopyFile(At("missing"), At("copy"), false));
    EXPECT_FALSE(CopyFile(At("."), At("copy"), false));
    EXPECT_FALSE(CopyFile(At("alias"), At("copy"), false));
    EXPECT_FALSE(CopyFile(At("small"), At("missing/copy"), false));
    EXPECT_TRUE(folder.Read("copy") == large);

    // The target shrinks from 100,000 characters to three, so this also checks that the old tail
    // is cut off.
    EXPECT_TRUE(CopyFile(At("small"), At("copy"), false));
    EXPECT_EQ(folder.Read("copy"), "abc");
}

TEST_F(FileSystemTest, PermissionsAreOctalText)
{
    const std::string file = folder.Write("file", "x");
    EXPECT_TRUE(ChangeFilePermission(At("file"), u"0640"));
    // 8 is no octal digit, and 77777 goes beyond the permission bits. After these refusals the
    // file must still have 0640.
    for (const char16_t* mode : {u"", u"648", u"u+x", u"-1", u"777 x", u"77777"})
        EXPECT_FALSE(ChangeFilePermission(At("file"), mode));
    EXPECT_FALSE(ChangeFilePermission(At("missing"), u"640"));

    struct stat status;
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & ALLPERMS, 0640u);
}

TEST_F(FileSystemTest, OnlyAnExistingRelativePathIsResolved)
{
    // A path that does not exist is returned as given, and an absolute one keeps even its trailing
    // dot.
    EXPECT_EQ(RelativeToAbsolute(u"no/such/file"), u"no/such/file");
    EXPECT_EQ(RelativeToAbsolute(At(".")), At("."));
    char current[PATH_MAX];
    EXPECT_EQ(RelativeToAbsolute(u"./"), String::FromUtf8(getcwd(current, sizeof(current))));
}

} // namespace
} // namespace lumora
