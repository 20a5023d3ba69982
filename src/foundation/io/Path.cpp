#include <lumora/foundation/io/Path.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace lumora {

namespace {

struct ContentExtension {
    ZandelFileTypes::Enum type;
    const char16_t* extension;
};

constexpr ContentExtension ContentExtensions[] = {
    {ZandelFileTypes::Zandel, u".zandel"},
    {ZandelFileTypes::Zdl, u".zdl"},
    {ZandelFileTypes::ZandelM, u".zandelm"},
};

bool IsPathSeparator(int codePoint)
{
    return PathSeperators.ContainsChar(codePoint);
}

int CountFolderNames(String::View path)
{
    int count = 0;
    for (size_t i = 0; i < path.size(); ++i)
        count += !IsPathSeparator(path[i]) && (i == 0 || IsPathSeparator(path[i - 1]));
    return count;
}

} // namespace

constinit const String PathSeperators = u"/";

int FindLastPathSeperator(const String& path)
{
    int last = StringRange::NotFound;
    for (const char16_t separator : PathSeperators.GetView())
        last = std::max(last, path.FindLastChar(separator).index);
    return last;
}

String GetFilePath(const String& path)
{
    const int separator = FindLastPathSeperator(path);
    return separator == StringRange::NotFound ? String::Empty() : path.Left(separator + 1);
}

String GetFileName(const String& path)
{
    const int separator = FindLastPathSeperator(path);
    return separator == StringRange::NotFound ? path : path.Substring(separator + 1);
}

String GetFileExtension(const String& path)
{
    const StringRange dot = path.FindLastChar('.');
    return dot.IsFound() ? path.Substring(dot.index) : String::Empty();
}

String GetFilePathLessExtension(const String& path)
{
    const StringRange dot = path.FindLastChar('.');
    return dot.IsFound() ? path.Left(dot.index) : path;
}

String GetFileNameLessExtension(const String& path)
{
    return GetFilePathLessExtension(GetFileName(path));
}

bool IsAbsolutePath(const String& path)
{
    return IsPathSeparator(path.GetCharAt(0));
}

bool IsRelativePath(const String& path)
{
    return !IsAbsolutePath(path);
}

bool IsNativeFilePath(const String& path)
{
    return !path.ContainsChar('\\');
}

String ConvertFilePathToUnix(const String& path)
{
    return path.Replace(u"\\", u"/");
}

String ConvertFilePathToWindows(const String& path)
{
    return path.Replace(u"/", u"\\");
}

String ConvertNativeFilePath(const String& path)
{
    return ConvertFilePathToUnix(path);
}

String ConcatenatePaths(const String& first, const String& second)
{
    if (first.IsEmpty())
        return second;
    int length = first.GetLength();
    while (length > 0 && PathSeperators.ContainsChar(first.GetCharAt(length - 1)))
        --length;
    return first.Left(length) + u"/" + second;
}

String RelativeToAbsolute(const String& base, const String& path)
{
    return IsAbsolutePath(path) ? path : ConcatenatePaths(base, path);
}

String RelativeToAbsolute(const String& path)
{
    char resolved[PATH_MAX];
    return IsRelativePath(path) && realpath(Utf8CString(path), resolved) ? String::FromUtf8(resolved) : path;
}

String AbsoluteToRelative(const String& base, const String& path)
{
    if (IsRelativePath(path) || IsRelativePath(base))
        return path;

    const String::View baseUnits = base.GetView();
    const String::View pathUnits = path.GetView();
    const int common = static_cast<int>(std::ranges::mismatch(baseUnits, pathUnits).in1 - baseUnits.begin());
    if (common == base.GetLength() && IsPathSeparator(path.GetCharAt(common)))
        return u"." + path.Substring(common);

    const int commonFolders = FindLastPathSeperator(path.Left(common)) + 1;
    const int climbs = CountFolderNames(baseUnits.substr(commonFolders));
    String way = climbs == 0 ? u"./" : u"";
    for (int i = 0; i < climbs; ++i)
        way += u"../";
    return way + path.Substring(commonFolders);
}

bool IsZandelFile(const String& path, ZandelFileTypes::Enum mask)
{
    const String extension = GetFileExtension(path);
    return std::ranges::any_of(ContentExtensions, [&](const ContentExtension& entry) {
        return (mask & entry.type) && EqualsIgnoreCase(extension, entry.extension);
    });
}

String GetChunkFileFolderPath()
{
    return u"/data/designer/chunk/";
}

String GetTemporaryPath()
{
    return String::Empty();
}

} // namespace lumora
