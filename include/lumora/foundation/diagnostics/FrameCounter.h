#pragma once

#include <lumora/foundation/core/Function.h>
#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/jni/Boxed.h>
#include <lumora/foundation/threading/Mutex.h>

#include <cstdint>

namespace lumora::zandel {

/// Tells the host when a change has reached the screen: a callback is called, with true, by the third CheckFrames
/// after it was added. Any thread may add one. Callbacks run with the counter's mutex held, and may use the counter.
class ZANDEL_API FrameCounter : public Referenced {
public:
    using Callback = function<void(jni::Boxed<bool>)>;

    /// Calls the callbacks that are still pending, with false.
    ~FrameCounter() override;

    void AddFrameCompleteSignal(const Callback& callback);
    /// To be called at the end of every frame that was rendered.
    void CheckFrames();
    /// Calls every pending callback now, and forgets it.
    void SignalAllFrames(bool isComplete);

private:
    struct Signal {
        uint32_t frame;
        Callback callback;
    };

    bool IsNeedSignal(unsigned int index) const;
    void SignalFrames(unsigned int count, bool isComplete);

    Mutex m_mutex;
    uint32_t m_frame = 1;
    /// The oldest first.
    List<Signal> m_signals;
};

} // namespace lumora::zandel
