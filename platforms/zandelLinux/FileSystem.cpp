#include <lumora/foundation/io/FileSystem.h>

#include "zandelLinux/FileDescriptor.h"

#include <lumora/foundation/io/DevicePath.h>
#include <lumora/foundation/io/Path.h>

#include <charconv>
#include <sys/stat.h>

namespace lumora {

namespace {

constexpr mode_t FolderPermissions = 0744;
constexpr mode_t CopyPermissions = 0666;
constexpr size_t CopyBlockSize = 32 * 1024;

Utf8CString ToSystemPath(const String& path)
{
    return Utf8CString(ResolveDevicePath(path));
}

bool IsDirectory(const String& path)
{
    struct stat status;
    return stat(ToSystemPath(path), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsSameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool CopyBytes(const FileDescriptor& input, const FileDescriptor& output)
{
    unsigned char block[CopyBlockSize];
    for (;;) {
        const ssize_t count = input.Read(block, sizeof(block));
        if (count <= 0 || !output.WriteAll({block, static_cast<size_t>(count)}))
            return count == 0;
    }
}

} // namespace

bool FileExists(const String& path)
{
    struct stat status;
    return stat(ToSystemPath(path), &status) == 0;
}

FileInfo GetFileInfo(const String& path)
{
    struct stat status;
    if (stat(ToSystemPath(path), &status) != 0)
        return {};
    return {true, status.st_dev, status.st_ino, static_cast<uint64_t>(status.st_size)};
}

bool DeleteFile(const String& path)
{
    return unlink(ToSystemPath(path)) == 0;
}

bool CreateDirectory(const String& path)
{
    return !path.IsEmpty() && mkdir(ToSystemPath(ConvertFilePathToUnix(path)), FolderPermissions) == 0;
}

bool CreateDirectoryRecursive(const String& path)
{
    const String unixPath = ConvertFilePathToUnix(path);
    const auto isSeparator = [&](int index) { return PathSeperators.ContainsChar(unixPath.GetCharAt(index)); };
    for (int end = 1; end <= unixPath.GetLength(); ++end) {
        if (isSeparator(end - 1) || (end < unixPath.GetLength() && !isSeparator(end)))
            continue;
        // Making comes first, so that a level which someone else makes meanwhile counts too.
        const String level = unixPath.Left(end);
        if (!CreateDirectory(level) && !IsDirectory(level))
            return false;
    }
    return true;
}

bool RemoveDirectory(const String& path)
{
    return !path.IsEmpty() && rmdir(ToSystemPath(ConvertFilePathToUnix(path))) == 0;
}

bool CopyFile(const String& source, const String& destination, bool failIfExists)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return false;

    FileDescriptor input;
    struct stat from;
    if (!input.Open(ResolveDevicePath(source), O_RDONLY) || fstat(input.Get(), &from) != 0 || S_ISDIR(from.st_mode))
        return false;
    struct stat to;
    const bool exists = stat(ToSystemPath(destination), &to) == 0;
    if (exists && (failIfExists || IsSameFile(from, to)))
        return false;

    FileDescriptor output;
    return output.Open(ResolveDevicePath(destination), O_WRONLY | O_CREAT | O_TRUNC, CopyPermissions) &&
           CopyBytes(input, output) && output.Close();
}

bool ChangeFilePermission(const String& path, const String& mode)
{
    const Utf8CString digits(mode);
    const char* end = digits.Get() + digits.GetLength();
    mode_t permissions = 0;
    const std::from_chars_result parsed = std::from_chars(digits.Get(), end, permissions, 8);
    return parsed.ec == std::errc() && parsed.ptr == end && permissions <= ALLPERMS &&
           chmod(ToSystemPath(path), permissions) == 0;
}

} // namespace lumora
