#pragma once

#include <lumora/foundation/strings/String.h>

// Operations on files and folders. Each answers true on success and traces nothing.

namespace lumora {

/// Which file a path leads to, however the path is spelled, and how long that file is.
struct FileInfo {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;

    bool IsSameFile(const FileInfo& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
};

/// True for a folder too.
ZANDEL_API bool FileExists(const String& path);
ZANDEL_API FileInfo GetFileInfo(const String& path);
ZANDEL_API bool DeleteFile(const String& path);
/// False when the folder is already there.
ZANDEL_API bool CreateDirectory(const String& path);
/// Makes the levels that are missing; true when every level then is a folder.
ZANDEL_API bool CreateDirectoryRecursive(const String& path);
ZANDEL_API bool RemoveDirectory(const String& path);
/// Copies the bytes, not the permissions. Changes nothing when the source cannot be read or is the destination itself.
ZANDEL_API bool CopyFile(const String& source, const String& destination, bool failIfExists);
/// `mode` is an octal number, such as u"644".
ZANDEL_API bool ChangeFilePermission(const String& path, const String& mode);

} // namespace lumora
