#pragma once

#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/threading/Condition.h>

#include <cstdint>

namespace lumora {

/// The ticket counter of a queue: work draws a ticket, tickets are served in the order drawn, and any thread can
/// wait for one to be served.
class ZANDEL_API TakeANumber : public Referenced {
public:
    int AssignNext();
    /// Serves the oldest ticket, whichever is named.
    void Process(int ticket);
    /// True once `ticket` has been served; false when `ms` passed first.
    bool Wait(int ticket, unsigned int ms = WaitForever);

private:
    static constexpr uint32_t FirstTicket = 1337;

    Mutex m_mutex;
    uint32_t m_nextTicket = FirstTicket;
    uint32_t m_nowServing = FirstTicket;
    Condition m_served;
};

} // namespace lumora
