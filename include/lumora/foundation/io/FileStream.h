#pragma once

#include <lumora/foundation/io/Stream.h>
#include <lumora/foundation/strings/String.h>

namespace lumora {

namespace FileMode {
/// How a file is opened. The "append" and "at end" modes start at the file's end, yet report position 0 until the
/// first seek.
enum FileMode : int {
    Append = 0,          ///< Write, always at the end; the file must exist.
    AppendOrCreate = 1,  ///< Write, always at the end; created when missing.
    CreateExclusive = 2, ///< Write; the file must not exist.
    CreateNew = 3,       ///< Write from the start; created when missing. An old tail stays until `Truncate`.
    Read = 4,            ///< Read only.
    WriteAtEnd = 5,      ///< Write; created when missing.
    ReadWrite = 6,       ///< Read and write; the file must exist.
    ReadWriteAtEnd = 7,  ///< Read and write; created when missing.
    Truncate = 8,        ///< Write; the file must exist, and is emptied.
};
} // namespace FileMode

/// An unbuffered file: every call goes to the system. `GetLength` is the length at the time of opening.
class ZANDEL_API IFileStream : public Stream {
public:
    /// What a failed `Write` answers.
    static constexpr unsigned int WriteFailed = 0xFFFFFFFF;

    using Stream::Read;
    unsigned int Read(unsigned char* buffer, unsigned int count) override = 0;
    bool Seek(int offset, SeekOrigin::SeekOrigin origin) override = 0;
    unsigned int Write(const unsigned char* data, unsigned int count) override = 0;
    void Close() override = 0;

    /// Closes what was open, unless `path` is empty.
    virtual bool Open(const String& path, FileMode::FileMode mode) = 0;
    /// Cuts the file off where the next write would go.
    virtual bool Truncate() = 0;
};

/// A new, closed stream, which the caller owns.
ZANDEL_API IFileStream* CreateFileStream();

} // namespace lumora
