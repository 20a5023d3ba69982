#include <lumora/foundation/io/ReplaceFile.h>

#include "zandelLinux/FileDescriptor.h"

#include <lumora/foundation/io/DevicePath.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace lumora {

namespace {

/// The file that a symbolic link stands for: the link itself has to survive.
std::string FollowLinks(const char* path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? resolved : path;
}

/// Opens a file of a fresh name beside `target`.
bool CreateBeside(const std::string& target, FileDescriptor& file, std::string& path)
{
    static std::atomic<unsigned> s_serial;

    const std::string prefix = target.substr(0, target.rfind('/') + 1) + ".zandel-" + std::to_string(getpid()) + '-';
    do
        path = prefix + std::to_string(s_serial++);
    while (!file.Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL) && errno == EEXIST);
    return file.IsOpen();
}

} // namespace

bool ReplaceFile(const String& path, std::initializer_list<std::span<const unsigned char>> parts)
{
    if (path.IsEmpty())
        return false;

    const std::string target = FollowLinks(ResolveDevicePath(path).NullTerminate());
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    // Renaming asks only the folder, and would replace a device or a write-protected file.
    if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0))
        return false;

    std::string temporary;
    FileDescriptor file;
    if (!CreateBeside(target, file, temporary))
        return false;

    // Some file systems have no permissions to set; that does not make the file worse.
    if (exists)
        fchmod(file.Get(), old.st_mode & ACCESSPERMS);

    bool written = true;
    for (const auto part : parts)
        written = written && file.WriteAll(part);
    if (written && fsync(file.Get()) == 0 && rename(temporary.c_str(), target.c_str()) == 0)
        return true;

    unlink(temporary.c_str());
    return false;
}

} // namespace lumora
