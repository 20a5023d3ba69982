#include <lumora/foundation/threading/TakeANumber.h>

namespace lumora {

int TakeANumber::AssignNext()
{
    const ScopedLock lock(m_mutex);
    return static_cast<int>(m_nextTicket++);
}

void TakeANumber::Process(int)
{
    const ScopedLock lock(m_mutex);
    ++m_nowServing;
    m_served.Broadcast();
}

bool TakeANumber::Wait(int ticket, unsigned int ms)
{
    const Deadline deadline(ms);
    const ScopedLock lock(m_mutex);
    // A signed difference stays right when the counters wrap.
    while (static_cast<int32_t>(static_cast<uint32_t>(ticket) - m_nowServing) >= 0) {
        if (!m_served.Wait(m_mutex, deadline))
            return false;
    }
    return true;
}

} // namespace lumora
