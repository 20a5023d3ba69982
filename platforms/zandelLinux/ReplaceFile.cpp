#include <lumora/foundation/io/ReplaceFile.h>

#include "zandelLinux/FileDescriptor.h"

#include <lumora/foundation/io/DevicePath.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>

namespace lumora {

namespace {

constexpr std::string_view TemporarySuffix = ".zandel-new";

/// The file that a symbolic link stands for: the link itself has to survive.
std::string FollowLinks(const char* path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? resolved : path;
}

/// Hidden, beside the target, and the same for every save of it.
std::string GetTemporaryPath(const std::string& target)
{
    const size_t nameStart = target.rfind('/') + 1;
    std::string name = target.substr(nameStart);
    // Two long names that are cut to the same one only make their saves wait for each other.
    name.resize(std::min(name.size(), size_t{NAME_MAX} - 1 - TemporarySuffix.size()));
    return target.substr(0, nameStart) + '.' + name + std::string(TemporarySuffix);
}

bool IsSameFile(const struct stat& first, const struct stat& second)
{
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

/// Waits for the save that holds the file. Where the file system has no locks, a save goes on without one.
bool Lock(const FileDescriptor& file)
{
    return TEMP_FAILURE_RETRY(flock(file.Get(), LOCK_EX)) == 0 || errno == ENOLCK || errno == EOPNOTSUPP;
}

/// Opens the new file, emptied, and holds its lock; the system lets the lock go with the file, also when the process
/// is killed.
bool OpenTemporary(const std::string& path, FileDescriptor& file)
{
    for (;;) {
        // A link would lead the bytes into another file.
        if (!file.OpenWithoutWaiting(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW) || !Lock(file))
            return false;

        struct stat opened, named;
        if (fstat(file.Get(), &opened) != 0)
            return false;
        // The save that held the lock before may have renamed or removed the file meanwhile.
        if (lstat(path.c_str(), &named) != 0) {
            if (errno == ENOENT)
                continue;
            return false;
        }
        if (!IsSameFile(opened, named))
            continue;

        // A file left there by someone else would hand them the target, or share its bytes with another name.
        if (!S_ISREG(opened.st_mode) || opened.st_uid != geteuid() || opened.st_nlink != 1) {
            errno = EPERM;
            return false;
        }
        return ftruncate(file.Get(), 0) == 0;
    }
}

FileReplacement::Enum Replace(const String& path, std::initializer_list<std::span<const unsigned char>> parts)
{
    if (path.IsEmpty()) {
        errno = ENOENT;
        return FileReplacement::NotOpened;
    }

    const std::string target = FollowLinks(ResolveDevicePath(path).NullTerminate());
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    // Renaming asks only the folder, and would replace a device or a write-protected file.
    if (exists && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return FileReplacement::NotOpened;
    }
    if (exists && access(target.c_str(), W_OK) != 0)
        return FileReplacement::NotOpened;

    const std::string temporary = GetTemporaryPath(target);
    FileDescriptor file;
    if (!OpenTemporary(temporary, file))
        return FileReplacement::NotOpened;

    // Some file systems have no permissions to set; that does not make the file worse.
    if (exists)
        fchmod(file.Get(), old.st_mode & ACCESSPERMS);

    bool written = true;
    for (const auto part : parts)
        written = written && file.WriteAll(part);
    if (written && fsync(file.Get()) == 0 && rename(temporary.c_str(), target.c_str()) == 0)
        return FileReplacement::Replaced;

    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    return FileReplacement::NotWritten;
}

} // namespace

bool ReplaceFile(const String& path, std::initializer_list<std::span<const unsigned char>> parts,
                 FileReplacement::Enum* outcome)
{
    const FileReplacement::Enum result = Replace(path, parts);
    if (outcome)
        *outcome = result;
    return result == FileReplacement::Replaced;
}

} // namespace lumora
