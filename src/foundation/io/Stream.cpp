#include <lumora/foundation/io/Stream.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lumora {

Stream::~Stream() = default;

unsigned int Stream::Read(unsigned char*, unsigned int)
{
    return 0;
}

unsigned int Stream::Read(unsigned char* buffer, int offset, unsigned int count)
{
    if (!buffer || count == 0 || !CanRead() || !CanSeek())
        return 0;
    return IsAt(offset) || Seek(offset, SeekOrigin::Begin) ? Read(buffer, count) : 0;
}

bool Stream::Seek(int, SeekOrigin::SeekOrigin)
{
    return false;
}

unsigned int Stream::Write(const unsigned char*, unsigned int)
{
    return 0;
}

void Stream::Close()
{
    m_length = m_position = 0;
    m_canRead = m_canSeek = m_canWrite = false;
}

unsigned int Stream::ReadFrom(const unsigned char* content, unsigned char* buffer, unsigned int count)
{
    if (count == 0 || m_position >= m_length)
        return 0;
    count = std::min(count, m_length - m_position);
    std::memcpy(buffer, content + m_position, count);
    m_position += count;
    return count;
}

bool Stream::SeekWithinLength(int offset, SeekOrigin::SeekOrigin origin)
{
    int64_t target = offset;
    if (origin == SeekOrigin::Current)
        target += m_position;
    else if (origin == SeekOrigin::End)
        target += m_length;
    else if (origin != SeekOrigin::Begin)
        return false;

    if (target < 0 || target > std::min(m_length, MaxLength))
        return false;
    m_position = static_cast<unsigned int>(target);
    return true;
}

} // namespace lumora
