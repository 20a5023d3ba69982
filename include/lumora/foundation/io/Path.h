#pragma once

#include <lumora/foundation/strings/String.h>

// The text of paths. The engine's form has "/" as its only separator; a host's path goes through
// ConvertNativeFilePath first. What touches the disk is in FileSystem.h.

namespace lumora {

/// The kinds of content file, as bits of a mask.
struct ZandelFileTypes {
    enum Enum : unsigned int {
        Zandel = 1,  ///< ".zandel"
        Zdl = 4,     ///< ".zdl"
        ZandelM = 8, ///< ".zandelm"
        All = Zandel | Zdl | ZandelM,
    };
};

ZANDEL_API extern const String PathSeperators;

/// StringRange::NotFound when there is none.
ZANDEL_API int FindLastPathSeperator(const String& path);
/// Up to and including the last separator; empty when there is none.
ZANDEL_API String GetFilePath(const String& path);
ZANDEL_API String GetFileName(const String& path);
/// From the last "." of the whole path on, even when that lies in a folder's name; empty when there is none.
ZANDEL_API String GetFileExtension(const String& path);
ZANDEL_API String GetFilePathLessExtension(const String& path);
ZANDEL_API String GetFileNameLessExtension(const String& path);

ZANDEL_API bool IsAbsolutePath(const String& path);
ZANDEL_API bool IsRelativePath(const String& path);
/// True when the path holds no backslash.
ZANDEL_API bool IsNativeFilePath(const String& path);
ZANDEL_API String ConvertFilePathToUnix(const String& path);
ZANDEL_API String ConvertFilePathToWindows(const String& path);
ZANDEL_API String ConvertNativeFilePath(const String& path);

/// Joins with one "/" in place of the separators that end `first`. An empty `first` gives `second`.
ZANDEL_API String ConcatenatePaths(const String& first, const String& second);
ZANDEL_API String RelativeToAbsolute(const String& base, const String& path);
/// Resolves against the current folder, following links. A path that does not exist is answered unchanged.
ZANDEL_API String RelativeToAbsolute(const String& path);
/// The way from the folder `base` to `path`, beginning with "./" or "../". A relative path is answered unchanged.
ZANDEL_API String AbsoluteToRelative(const String& base, const String& path);

/// Whether the extension, in any case, is that of one of the kinds in the mask.
ZANDEL_API bool IsZandelFile(const String& path, ZandelFileTypes::Enum mask);

ZANDEL_API String GetChunkFileFolderPath();
ZANDEL_API String GetTemporaryPath();

} // namespace lumora
