#include "zandelLinux/FileDescriptor.h"

#include <lumora/foundation/io/DevicePath.h>
#include <lumora/foundation/io/FileStream.h>

#include <iterator>

namespace lumora {
namespace {

struct OpenMode {
    int flags;
    bool staysAtEnd;
};

/// By `FileMode`.
constexpr OpenMode OpenModes[] = {
    {O_WRONLY | O_APPEND, true},
    {O_WRONLY | O_CREAT | O_APPEND, true},
    {O_WRONLY | O_CREAT | O_EXCL, false},
    {O_WRONLY | O_CREAT, false},
    {O_RDONLY, false},
    {O_WRONLY | O_CREAT, true},
    {O_RDWR, false},
    {O_RDWR | O_CREAT, true},
    {O_WRONLY | O_TRUNC, false},
};

/// By `SeekOrigin`.
constexpr int Whences[] = {SEEK_SET, SEEK_CUR, SEEK_END};

class FileStream final : public IFileStream {
public:
    bool Open(const String& path, FileMode::FileMode mode) override
    {
        if (path.IsEmpty())
            return false;

        Close();
        const bool isKnown = static_cast<size_t>(mode) < std::size(OpenModes);
        const auto [flags, staysAtEnd] = OpenModes[isKnown ? mode : FileMode::Read];
        if (!m_file.OpenWithoutWaiting(ResolveDevicePath(path), flags))
            return false;

        const std::optional<unsigned int> length = m_file.Seek(0, SEEK_END);
        if (!length) {
            Close();
            return false;
        }
        if (!staysAtEnd)
            m_file.Seek(0, SEEK_SET);

        m_length = *length;
        m_canRead = (flags & O_ACCMODE) != O_WRONLY;
        m_canWrite = (flags & O_ACCMODE) != O_RDONLY;
        m_canSeek = true;
        return true;
    }

    using IFileStream::Read;

    unsigned int Read(unsigned char* buffer, unsigned int count) override
    {
        const ssize_t result = m_file.Read(buffer, count);
        return result < 0 ? 0 : Advance(result);
    }

    unsigned int Write(const unsigned char* data, unsigned int count) override
    {
        const ssize_t result = m_file.Write(data, count);
        return result < 0 ? WriteFailed : Advance(result);
    }

    bool Seek(int offset, SeekOrigin::SeekOrigin origin) override
    {
        if (static_cast<size_t>(origin) >= std::size(Whences))
            return false;

        const off_t before = m_file.GetOffset();
        const std::optional<unsigned int> position = m_file.Seek(offset, Whences[origin]);
        if (!position) {
            m_file.Seek(before, SEEK_SET);
            return false;
        }
        m_position = *position;
        return true;
    }

    bool Truncate() override { return m_canWrite && ftruncate(m_file.Get(), m_file.GetOffset()) == 0; }

    void Close() override
    {
        m_file.Close();
        Stream::Close();
    }

private:
    // A file that was opened at its end reports position 0, so only the descriptor knows.
    bool IsAt(int offset) const override { return m_file.GetOffset() == offset; }

    unsigned int Advance(ssize_t count)
    {
        m_position += static_cast<unsigned int>(count);
        return static_cast<unsigned int>(count);
    }

    FileDescriptor m_file;
};

} // namespace

IFileStream* CreateFileStream()
{
    return new FileStream;
}

} // namespace lumora
