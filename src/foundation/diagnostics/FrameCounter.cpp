#include <lumora/foundation/diagnostics/FrameCounter.h>

namespace lumora::zandel {

namespace {

/// Frame numbers run from 1 to this, and start again.
constexpr uint32_t LastFrame = 10000;
constexpr uint32_t FramesToComplete = 2;

} // namespace

FrameCounter::~FrameCounter()
{
    SignalAllFrames(false);
}

void FrameCounter::AddFrameCompleteSignal(const Callback& callback)
{
    const ScopedLock lock(m_mutex);
    m_signals.Add({m_frame, callback});
}

void FrameCounter::CheckFrames()
{
    const ScopedLock lock(m_mutex);
    if (m_signals.IsEmpty())
        return;

    unsigned int dueCount = 0;
    while (dueCount < m_signals.GetCount() && IsNeedSignal(dueCount))
        ++dueCount;
    SignalFrames(dueCount, true);
    m_frame = m_frame % LastFrame + 1;
}

void FrameCounter::SignalAllFrames(bool isComplete)
{
    const ScopedLock lock(m_mutex);
    SignalFrames(m_signals.GetCount(), isComplete);
}

bool FrameCounter::IsNeedSignal(unsigned int index) const
{
    const uint32_t age = (m_frame + LastFrame - m_signals[index].frame) % LastFrame;
    return age >= FramesToComplete;
}

/// Takes the oldest `count` signals out before it calls them, because a callback may add or flush signals.
void FrameCounter::SignalFrames(unsigned int count, bool isComplete)
{
    List<Callback> due;
    for (unsigned int i = 0; i < count; ++i)
        due.Add(std::move(m_signals[i].callback));
    m_signals.RemoveAt(0, count);

    for (const Callback& callback : due)
        callback(isComplete);
}

} // namespace lumora::zandel
