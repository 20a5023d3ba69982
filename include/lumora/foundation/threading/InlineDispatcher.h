#pragma once

#include <lumora/foundation/threading/QueueDispatcher.h>

namespace lumora {

/// A queue that is drained by the thread that adds to it, unless some thread is already draining it.
class ZANDEL_API InlineDispatcher : public QueueDispatcher {
public:
    void EnqueueOperation(const Ref<OperationBase>& operation) override;

private:
    /// Elects the one thread that drains.
    std::atomic<bool> m_draining = false;
};

} // namespace lumora
