#pragma once

#include <lumora/foundation/io/Stream.h>

namespace lumora {

/// A stream over bytes in memory: a growing buffer of its own, or, read only, bytes that the caller keeps alive.
class ZANDEL_API MemoryStream final : public Stream {
public:
    /// Empty and writable; allocates on the first write.
    MemoryStream();
    MemoryStream(const unsigned char* data, unsigned int length);
    MemoryStream(const unsigned char* data, unsigned int offset, unsigned int length);
    ~MemoryStream() override;

    /// Closes the stream and points it at the caller's bytes. Answers `length`.
    unsigned int Set(const unsigned char* data, unsigned int length);
    /// Sets the length of a writable stream; bytes gained are unspecified. Answers the length it has afterwards.
    unsigned int Allocate(unsigned int size);

    /// Valid until the stream grows or is closed.
    const unsigned char* GetBuffer() const { return m_data; }
    unsigned char* GetBuffer() { return m_data; }

    using Stream::Read;
    unsigned int Read(unsigned char* buffer, unsigned int count) override;
    /// Refuses to go before the start or past the length.
    bool Seek(int offset, SeekOrigin::SeekOrigin origin) override;
    unsigned int Write(const unsigned char* data, unsigned int count) override;
    void Close() override;

private:
    unsigned int m_capacity = 0;
    /// Owned exactly when the stream can be written.
    unsigned char* m_data = nullptr;
};

} // namespace lumora
