#pragma once

#include <mutex>
#include <sys/types.h>
#include <vector>

namespace lumora::test {

/// Records, for as long as it lives, the permissions that each file had when any thread of the process changed them
/// with `fchmod`: what others could have opened it for until then. Only one lives at a time.
///
///     PermissionRecorder permissions;
///     ...
///     EXPECT_EQ(permissions.GetBefore(), (std::vector<mode_t>{0600}));
class PermissionRecorder {
public:
    PermissionRecorder();
    ~PermissionRecorder();
    PermissionRecorder(const PermissionRecorder&) = delete;
    PermissionRecorder& operator=(const PermissionRecorder&) = delete;

    /// The permission bits of each file before its change, in order.
    std::vector<mode_t> GetBefore() const;

    /// Called by the interposed `fchmod`.
    void Record(int descriptor);

private:
    mutable std::mutex m_mutex;
    std::vector<mode_t> m_before;
};

} // namespace lumora::test
