#pragma once

#include <lumora/foundation/io/Stream.h>
#include <lumora/foundation/strings/String.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <utility>

namespace lumora {

/// Repeats a system call for as long as a signal interrupts it.
template <class Call>
auto RetryInterrupted(Call call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

/// Owns an open file, or none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool Open(const Utf8String& systemPath, int flags)
    {
        constexpr mode_t Permissions = 0744;
        Close();
        if (const char* path = systemPath.NullTerminate())
            m_descriptor = RetryInterrupted([&] { return open(path, flags | O_CLOEXEC, Permissions); });
        return IsOpen();
    }

    void Close()
    {
        if (IsOpen())
            close(std::exchange(m_descriptor, Closed));
    }

    /// The new offset; nothing when the system refuses, or when the offset is too large for a stream.
    std::optional<unsigned int> Seek(off_t offset, int whence) const
    {
        const off_t result = lseek(m_descriptor, offset, whence);
        if (result < 0 || result > Stream::MaxLength)
            return std::nullopt;
        return static_cast<unsigned int>(result);
    }

    off_t GetOffset() const { return lseek(m_descriptor, 0, SEEK_CUR); }
    bool IsOpen() const { return m_descriptor != Closed; }
    int Get() const { return m_descriptor; }

private:
    static constexpr int Closed = -1;

    int m_descriptor = Closed;
};

} // namespace lumora
