#include "zandelLinux/FileDescriptor.h"

#include <lumora/foundation/io/DevicePath.h>
#include <lumora/foundation/io/FileMapStream.h>

#include <sys/mman.h>

namespace lumora {
namespace {

class FileMapStream final : public IFileMapStream {
public:
    ~FileMapStream() override { Close(); }

    bool Open(const String& path) override
    {
        if (path.IsEmpty())
            return false;

        Close();
        if (m_file.OpenWithoutWaiting(ResolveDevicePath(path), O_RDONLY | O_SYNC) && LockForReading() && Map())
            return true;
        Close();
        return false;
    }

    void Close() override
    {
        if (m_mapping)
            munmap(std::exchange(m_mapping, nullptr), m_length);
        // Closing the descriptor gives up the lock.
        m_file.Close();
        Stream::Close();
    }

    using IFileMapStream::Read;

    unsigned int Read(unsigned char* buffer, unsigned int count) override
    {
        return ReadFrom(GetBuffer(), buffer, count);
    }
    bool Seek(int offset, SeekOrigin::SeekOrigin origin) override { return SeekWithinLength(offset, origin); }
    const unsigned char* GetBuffer() const override { return static_cast<const unsigned char*>(m_mapping); }

private:
    bool LockForReading() const
    {
        struct flock wholeFile = {};
        wholeFile.l_type = F_RDLCK;
        wholeFile.l_whence = SEEK_SET;
        return fcntl(m_file.Get(), F_SETLK, &wholeFile) == 0;
    }

    bool Map()
    {
        const std::optional<unsigned int> length = m_file.Seek(0, SEEK_END);
        void* mapping = length ? mmap(nullptr, *length, PROT_READ, MAP_SHARED, m_file.Get(), 0) : MAP_FAILED;
        if (mapping == MAP_FAILED)
            return false;

        m_mapping = mapping;
        m_length = *length;
        m_canRead = m_canSeek = true;
        return true;
    }

    FileDescriptor m_file;
    void* m_mapping = nullptr;
};

} // namespace

IFileMapStream* CreateFileMapStream()
{
    return new FileMapStream;
}

} // namespace lumora
