#pragma once

#include <lumora/foundation/core/Export.h>

namespace lumora {

namespace SeekOrigin {
enum SeekOrigin : int { Begin = 0, Current = 1, End = 2 };
}

/// A sequence of bytes that can be read, written or both. A stream has one owner and is used by one thread at a
/// time. It reports failure by its results alone; this base refuses everything.
class ZANDEL_API Stream {
public:
    /// Offsets are signed 32-bit numbers, so no stream is longer than this.
    static constexpr unsigned int MaxLength = 0x7FFFFFFF;

    virtual ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    virtual unsigned int GetLength() const { return m_length; }
    virtual unsigned int GetPosition() const { return m_position; }
    virtual bool CanRead() const { return m_canRead; }
    virtual bool CanSeek() const { return m_canSeek; }
    virtual bool CanWrite() const { return m_canWrite; }

    /// Answers the number of bytes read: fewer than `count` at the end, 0 on failure.
    virtual unsigned int Read(unsigned char* buffer, unsigned int count);
    /// Seeks to `offset` from the start, then reads.
    virtual unsigned int Read(unsigned char* buffer, int offset, unsigned int count);
    virtual bool Seek(int offset, SeekOrigin::SeekOrigin origin);
    /// Succeeded only if the answer equals `count`.
    virtual unsigned int Write(const unsigned char* data, unsigned int count);
    /// May be called any number of times.
    virtual void Close();

protected:
    Stream() = default;

    /// Whether the next read would start at `offset`.
    virtual bool IsAt(int offset) const { return static_cast<long long>(m_position) == offset; }

    /// `Read` and `Seek` for a stream whose whole content lies in memory.
    unsigned int ReadFrom(const unsigned char* content, unsigned char* buffer, unsigned int count);
    bool SeekWithinLength(int offset, SeekOrigin::SeekOrigin origin);

    unsigned int m_length = 0;
    unsigned int m_position = 0;
    bool m_canRead = false;
    bool m_canSeek = false;
    bool m_canWrite = false;
};

} // namespace lumora
