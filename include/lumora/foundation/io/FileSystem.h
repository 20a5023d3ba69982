#pragma once

#include <lumora/foundation/strings/String.h>

// Operations on files and folders. Each answers true on success and traces nothing.

namespace lumora {

/// True for a folder too.
ZANDEL_API bool FileExists(const String& path);
/// Whether both paths lead to one file that exists.
ZANDEL_API bool IsSameFile(const String& first, const String& second);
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
