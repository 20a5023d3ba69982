/*
 * Puts an `fchmod` in front of the C library's, which reports each descriptor to the living
 * recorder, if there is one, and then makes the real change.
 */
#include "support/PermissionRecorder.h"

#include <atomic>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

std::atomic<lumora::test::PermissionRecorder*> s_recorder = nullptr;

} // namespace

#pragma GCC visibility push(default)
extern "C" {

// Defined in the program, this one is found before the C library's, also by the engine's library.
int fchmod(int descriptor, mode_t mode)
{
    static const auto next = reinterpret_cast<int (*)(int, mode_t)>(dlsym(RTLD_NEXT, "fchmod"));
    // Recorded before the call is passed on, as `fstat` would show the new mode afterwards.
    if (lumora::test::PermissionRecorder* recorder = s_recorder.load())
        recorder->Record(descriptor);
    return next(descriptor, mode);
}
}
#pragma GCC visibility pop

namespace lumora::test {

PermissionRecorder::PermissionRecorder()
{
    s_recorder.store(this);
}

PermissionRecorder::~PermissionRecorder()
{
    s_recorder.store(nullptr);
}

std::vector<mode_t> PermissionRecorder::GetBefore() const
{
    const std::lock_guard lock(m_mutex);
    return m_before;
}

void PermissionRecorder::Record(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return;
    const std::lock_guard lock(m_mutex);
    // The mask drops the file type and the set-ID and sticky bits: 0100644 is kept as 0644.
    m_before.push_back(status.st_mode & ACCESSPERMS);
}

} // namespace lumora::test
