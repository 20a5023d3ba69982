#pragma once

#include <lumora/foundation/io/Stream.h>
#include <lumora/foundation/strings/String.h>

namespace lumora {

/// A read-only stream whose whole content is in memory without having been copied.
class ZANDEL_API IFileMapStream : public Stream {
public:
    using Stream::Read;
    unsigned int Read(unsigned char* buffer, unsigned int count) override = 0;
    bool Seek(int offset, SeekOrigin::SeekOrigin origin) override = 0;
    void Close() override = 0;

    /// The `GetLength` bytes of the content, valid until the stream is closed.
    virtual const unsigned char* GetBuffer() const = 0;
    /// Fails for an empty file.
    virtual bool Open(const String& path) = 0;
};

/// A new, closed stream, which the caller owns. It maps a file and holds an advisory read lock on it, so it cannot
/// open one that another process has locked for writing.
ZANDEL_API IFileMapStream* CreateFileMapStream();

} // namespace lumora
