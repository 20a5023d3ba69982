#pragma once

#include <lumora/foundation/threading/Mutex.h>

namespace lumora {

class EventType;

/// A flag that threads can wait for. (For a list of subscribers, see `event` in core/Event.h.)
///
/// A manual-reset event stays signalled until `Reset`; an automatic-reset event lets exactly one `Wait` pass.
/// Any thread may use it.
class ZANDEL_API Event {
public:
    /// The name is for the reader only.
    Event(const String& name, bool manualReset, bool initialState);
    virtual ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// These three answer 0, or the system's error number.
    int Signal();
    int Reset();
    /// Releases the threads that are waiting right now (one of them, with automatic reset), and nobody who comes later.
    int Pulse();

    /// True when the event was or became signalled, or was pulsed, within `ms`.
    bool Wait(unsigned int ms = WaitForever) const;

    /// What identifies the event to a platform event group.
    void* GetHandle() const { return m_state; }

private:
    EventType* m_state;
};

/// An event that starts unsignalled and, once signalled, stays so until `Reset`.
class ZANDEL_API ManualResetEvent : public Event {
public:
    ManualResetEvent() : Event(String(), true, false) {}
};

} // namespace lumora
