#include "foundation/threading/EventGroupType.h"
#include "foundation/threading/EventType.h"

#include <lumora/foundation/threading/Event.h>

namespace lumora {

int EventType::Signal()
{
    m_mutex.Lock();
    SetSignalled(true);
    if (ReleaseWaiters() && !m_manualReset)
        SetSignalled(false);
    return m_mutex.Unlock();
}

int EventType::Reset()
{
    m_mutex.Lock();
    SetSignalled(false);
    return m_mutex.Unlock();
}

int EventType::Pulse()
{
    m_mutex.Lock();
    ReleaseWaiters();
    m_changed(this, true);
    SetSignalled(m_manualReset && m_signalled);
    return m_mutex.Unlock();
}

bool EventType::Wait(unsigned int ms)
{
    const ScopedLock lock(m_mutex);
    if (m_signalled) {
        if (!m_manualReset)
            SetSignalled(false);
        return true;
    }

    Waiter waiter;
    FindLinkTo(nullptr) = &waiter;
    const Deadline deadline(ms);
    bool inTime = true;
    while (inTime && !waiter.released)
        inTime = m_released.Wait(m_mutex, deadline);
    if (!waiter.released)
        FindLinkTo(&waiter) = waiter.next;
    return waiter.released;
}

void EventType::AddGroup(EventGroupType& group)
{
    const ScopedLock lock(m_mutex);
    m_changed.Subscribe(&group, &EventGroupType::OnEventChanged);
    group.OnEventChanged(this, m_signalled);
}

void EventType::RemoveGroup(EventGroupType& group)
{
    const ScopedLock lock(m_mutex);
    m_changed.Unsubscribe(&group, &EventGroupType::OnEventChanged);
}

/// Releases all waiters, or with automatic reset the oldest. False when there is none.
bool EventType::ReleaseWaiters()
{
    if (!m_waiters)
        return false;

    do {
        m_waiters->released = true;
        m_waiters = m_waiters->next;
    } while (m_waiters && m_manualReset);
    m_released.Broadcast();
    return true;
}

EventType::Waiter*& EventType::FindLinkTo(const Waiter* waiter)
{
    Waiter** link = &m_waiters;
    while (*link != waiter)
        link = &(*link)->next;
    return *link;
}

void EventType::SetSignalled(bool signalled)
{
    m_signalled = signalled;
    m_changed(this, signalled);
}

Event::Event(const String&, bool manualReset, bool initialState) : m_state(new EventType(manualReset, initialState)) {}

Event::~Event()
{
    delete m_state;
}

int Event::Signal()
{
    return m_state->Signal();
}

int Event::Reset()
{
    return m_state->Reset();
}

int Event::Pulse()
{
    return m_state->Pulse();
}

bool Event::Wait(unsigned int ms) const
{
    return m_state->Wait(ms);
}

} // namespace lumora
