/*
 * Puts an `fsync` in front of the C library's that reports each descriptor to the registered
 * recorder, if there is one, and then passes the call on. A recorder registers itself when it is
 * made and withdraws when it is destroyed.
 */
#include "support/SyncRecorder.h"

#include <atomic>
#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<lumora::test::SyncRecorder*> s_recorder = nullptr;

} // namespace

#pragma GCC visibility push(default)
extern "C" {

// Defined in the program, this one is found before the C library's, also by the engine's library.
int fsync(int descriptor)
{
    // RTLD_NEXT looks past this definition; otherwise the function would find and call itself
    // without end.
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (lumora::test::SyncRecorder* recorder = s_recorder.load())
        recorder->Record(descriptor);
    return next(descriptor);
}
}
#pragma GCC visibility pop

namespace lumora::test {

SyncRecorder::SyncRecorder(std::function<void(const std::string&)> onSync) : m_onSync(std::move(onSync))
{
    s_recorder.store(this);
}

SyncRecorder::~SyncRecorder()
{
    s_recorder.store(nullptr);
}

std::vector<std::string> SyncRecorder::GetPaths() const
{
    const std::lock_guard lock(m_mutex);
    return m_paths;
}

void SyncRecorder::Record(int descriptor)
{
    // readlink does not terminate the path, so the buffer starts zeroed and its last byte is held
    // back.
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    if (readlink(link.c_str(), path, sizeof(path) - 1) < 0)
        return;
    // Runs before the lock is taken, so the callback may itself call GetPaths.
    if (m_onSync)
        m_onSync(path);
    const std::lock_guard lock(m_mutex);
    m_paths.emplace_back(path);
}

} // namespace lumora::test
