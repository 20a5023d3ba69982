#pragma once

#include <lumora/foundation/io/Stream.h>
#include <lumora/foundation/strings/String.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <span>
#include <unistd.h>
#include <utility>

namespace lumora {

/// Owns an open file, or none. A call that a signal interrupts is repeated.
class FileDescriptor {
public:
    static constexpr mode_t DefaultPermissions = 0744;

    FileDescriptor() = default;
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    /// `permissions` are those of a file that `flags` make.
    bool Open(const Utf8String& systemPath, int flags, mode_t permissions = DefaultPermissions)
    {
        Close();
        if (const char* path = systemPath.NullTerminate())
            m_descriptor = static_cast<int>(TEMP_FAILURE_RETRY(open(path, flags | O_CLOEXEC, permissions)));
        return IsOpen();
    }

    /// For a path that content may have named: were it a pipe, `Open` would wait for the other end for ever.
    bool OpenWithoutWaiting(const Utf8String& systemPath, int flags, mode_t permissions = DefaultPermissions)
    {
        return Open(systemPath, flags | O_NONBLOCK, permissions);
    }

    /// False when nothing was open, or when the system reports a write that it had put off.
    bool Close() { return IsOpen() && close(std::exchange(m_descriptor, Closed)) == 0; }

    /// These two answer the number of bytes, or -1.
    ssize_t Read(void* buffer, size_t count) const { return TEMP_FAILURE_RETRY(read(m_descriptor, buffer, count)); }
    ssize_t Write(const void* data, size_t count) const { return TEMP_FAILURE_RETRY(write(m_descriptor, data, count)); }

    bool WriteAll(std::span<const unsigned char> bytes) const
    {
        while (!bytes.empty()) {
            const ssize_t written = Write(bytes.data(), bytes.size());
            if (written <= 0)
                return false;
            bytes = bytes.subspan(static_cast<size_t>(written));
        }
        return true;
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
