#include <lumora/foundation/io/MemoryStream.h>

#include <lumora/foundation/core/Pointers.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace lumora {

MemoryStream::MemoryStream()
{
    m_canRead = m_canSeek = m_canWrite = true;
}

MemoryStream::MemoryStream(const unsigned char* data, unsigned int length)
{
    Set(data, length);
}

MemoryStream::MemoryStream(const unsigned char* data, unsigned int offset, unsigned int length)
    : MemoryStream(data + offset, length)
{
}

MemoryStream::~MemoryStream()
{
    Close();
}

unsigned int MemoryStream::Set(const unsigned char* data, unsigned int length)
{
    Close();
    m_data = const_cast<unsigned char*>(data);
    m_length = length;
    m_canRead = m_canSeek = true;
    return length;
}

unsigned int MemoryStream::Allocate(unsigned int size)
{
    const bool isBorrowed = m_data && !m_canWrite;
    if (isBorrowed || size > MaxLength)
        return m_length;

    if (size > m_capacity) {
        constexpr unsigned int MinimumCapacity = 256;
        const unsigned int capacity = std::min(std::max({size, 2 * m_capacity, MinimumCapacity}), MaxLength);
        void* grown = std::realloc(m_data, capacity);
        if (!grown)
            return m_length;
        m_data = static_cast<unsigned char*>(grown);
        m_capacity = capacity;
        m_canWrite = true;
    }
    return m_length = size;
}

unsigned int MemoryStream::Read(unsigned char* buffer, unsigned int count)
{
    return ReadFrom(m_data, buffer, count);
}

bool MemoryStream::Seek(int offset, SeekOrigin::SeekOrigin origin)
{
    return SeekWithinLength(offset, origin);
}

unsigned int MemoryStream::Write(const unsigned char* data, unsigned int count)
{
    if (!m_canWrite || count == 0 || count > MaxLength - m_position)
        return 0;

    // The bytes may be the stream's own, which move when it grows.
    const uintptr_t ownOffset = ByteDistance(m_data, data);
    const bool isOwn = PointsInto(m_data, m_length, data);
    const unsigned int end = m_position + count;
    if (end > m_length && Allocate(end) < end)
        return 0;

    std::memmove(m_data + m_position, isOwn ? m_data + ownOffset : data, count);
    m_position = end;
    return count;
}

void MemoryStream::Close()
{
    if (m_canWrite)
        std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    Stream::Close();
}

} // namespace lumora
