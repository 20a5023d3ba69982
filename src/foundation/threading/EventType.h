#pragma once

#include <lumora/foundation/core/Event.h>
#include <lumora/foundation/threading/Condition.h>

namespace lumora {

class EventGroupType;

/// The state behind an `Event`; its address is the event's handle. Its mutex comes before any group's.
class EventType {
public:
    EventType(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    int Signal();
    int Reset();
    int Pulse();
    bool Wait(unsigned int ms);

    /// Tells the group the present state, and from then on every change.
    void AddGroup(EventGroupType& group);
    void RemoveGroup(EventGroupType& group);

private:
    /// A thread that is blocked in `Wait`. Whoever releases it names it, so a wake-up can be neither stolen by a
    /// newcomer nor undone by a `Reset`.
    struct Waiter {
        Waiter* next = nullptr;
        bool released = false;
    };

    bool ReleaseWaiters();
    Waiter*& FindLinkTo(const Waiter* waiter);
    void SetSignalled(bool signalled);

    Mutex m_mutex;
    Condition m_released;
    const bool m_manualReset;
    bool m_signalled;
    /// Oldest first. There are none while the event is signalled.
    Waiter* m_waiters = nullptr;
    unlocked_event<void(void*, bool)> m_changed;
};

} // namespace lumora
