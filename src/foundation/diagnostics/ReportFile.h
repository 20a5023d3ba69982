#pragma once

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/io/FileStream.h>

namespace lumora {

/// Opens a file for writing and empties it; null when it cannot be opened.
inline ScopedPointer<IFileStream> CreateReportFile(const String& path)
{
    ScopedPointer<IFileStream> stream(CreateFileStream());
    if (!stream || !stream->Open(path, FileMode::CreateNew))
        return nullptr;
    stream->Truncate();
    return stream;
}

/// Writes the text without a terminator. A report is no reason to fail, so errors are ignored.
inline void WriteReportText(IFileStream& stream, const Utf8String& text)
{
    stream.Write(reinterpret_cast<const unsigned char*>(text.GetData()), static_cast<unsigned int>(text.GetLength()));
}

} // namespace lumora
