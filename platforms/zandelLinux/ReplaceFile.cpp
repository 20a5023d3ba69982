#include <lumora/foundation/io/ReplaceFile.h>

#include "zandelLinux/FileDescriptor.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/DevicePath.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace lumora {

namespace {

constexpr std::string_view TemporarySuffix = ".zandel-new";
/// How long a save waits for another save of the same file, and how often it looks again meanwhile.
constexpr std::chrono::seconds LockWait{2};
constexpr std::chrono::milliseconds LockRetry{10};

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

/// A file left there by someone else would hand them the target, or share its bytes with another name. A save that
/// was killed after it gave the new file to the target's owner leaves one of theirs.
bool IsOwnNewFile(const FileDescriptor& file, uid_t targetOwner)
{
    struct stat opened;
    if (fstat(file.Get(), &opened) != 0)
        return false;
    if (S_ISREG(opened.st_mode) && (opened.st_uid == geteuid() || opened.st_uid == targetOwner) && opened.st_nlink == 1)
        return true;
    errno = EPERM;
    return false;
}

/// Whether the path still names the open file.
bool IsNamed(const FileDescriptor& file, const std::string& path)
{
    struct stat opened, named;
    return fstat(file.Get(), &opened) == 0 && lstat(path.c_str(), &named) == 0 && IsSameFile(opened, named);
}

/// Waits for the save that holds the file, but not for ever: a process that hangs with the lock, or holds it on
/// purpose, would stop every save of the file. Where the file system has no locks, a save goes on without one.
/// True also when the file was moved away meanwhile, which the caller finds out.
bool Lock(const FileDescriptor& file, const std::string& path)
{
    // Each save that holds the file is given the whole wait: the next one works on a new file.
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        if (flock(file.Get(), LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EOPNOTSUPP || !IsNamed(file, path))
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(LockRetry);
    }
    Trace(TraceLevel::Error, "[ReplaceFile] %s has been held by another save for %d s, which is taken to hang\n",
          path.c_str(), static_cast<int>(LockWait.count()));
    errno = EWOULDBLOCK;
    return false;
}

/// Opens the new file, emptied, and holds its lock; the system lets the lock go with the file, also when the process
/// is killed. The file is looked at before it is waited for, so that a stranger's file cannot hold the save. One made
/// to replace a file is the process's alone until it has that file's permissions: whoever opened it before then would
/// read the new bytes through that descriptor.
bool OpenTemporary(const std::string& path, uid_t targetOwner, bool replacing, FileDescriptor& file)
{
    const mode_t permissions = replacing ? S_IRUSR | S_IWUSR : FileDescriptor::DefaultPermissions;
    for (;;) {
        // A link would lead the bytes into another file.
        if (!file.OpenWithoutWaiting(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW, permissions) ||
            !IsOwnNewFile(file, targetOwner) || !Lock(file, path))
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

        // A link may have been made to it while it was waited for.
        return IsOwnNewFile(file, targetOwner) && ftruncate(file.Get(), 0) == 0;
    }
}

/// Gives the new file the old one's owner, group and permissions, as far as the process may: a process that may not
/// give it away keeps at least the group, through which others may share the file.
void TakeOver(const FileDescriptor& file, const struct stat& old)
{
    if (fchown(file.Get(), old.st_uid, old.st_gid) != 0)
        fchown(file.Get(), static_cast<uid_t>(-1), old.st_gid);
    // Some file systems have no owners or permissions to set; that does not make the file worse.
    fchmod(file.Get(), old.st_mode & ACCESSPERMS);
}

/// The new name is only lasting once the folder that holds it is.
void SyncFolder(const std::string& target)
{
    const size_t nameStart = target.rfind('/') + 1;
    FileDescriptor folder;
    if (folder.Open(nameStart > 0 ? target.substr(0, nameStart).c_str() : ".", O_RDONLY | O_DIRECTORY))
        fsync(folder.Get());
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
    if (!OpenTemporary(temporary, exists ? old.st_uid : geteuid(), exists, file))
        return FileReplacement::NotOpened;
    if (exists)
        TakeOver(file, old);

    bool written = true;
    for (const auto part : parts)
        written = written && file.WriteAll(part);
    if (written && fsync(file.Get()) == 0 && rename(temporary.c_str(), target.c_str()) == 0) {
        // The file has its new bytes whatever happens to the folder: a failure here cannot be undone.
        SyncFolder(target);
        return FileReplacement::Replaced;
    }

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
