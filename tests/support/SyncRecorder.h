#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::test {

/// Records, for as long as it lives, which files and folders any thread of the process syncs to the disk with `fsync`,
/// by the path they have at that moment. Only one lives at a time.
///
///     SyncRecorder syncs;
///     ...
///     EXPECT_EQ(syncs.GetPaths(), (std::vector<std::string>{folder.GetPath(".a.zandel-new"), folder.GetPath()}));
class SyncRecorder {
public:
    /// `onSync` is called before each sync, on the thread that syncs, with the path.
    explicit SyncRecorder(std::function<void(const std::string&)> onSync = {});
    ~SyncRecorder();
    SyncRecorder(const SyncRecorder&) = delete;
    SyncRecorder& operator=(const SyncRecorder&) = delete;

    std::vector<std::string> GetPaths() const;

    /// Called by the interposed `fsync`.
    void Record(int descriptor);

private:
    std::function<void(const std::string&)> m_onSync;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_paths;
};

} // namespace lumora::test
