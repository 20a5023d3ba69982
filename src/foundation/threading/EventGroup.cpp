#include "foundation/threading/EventGroupType.h"
#include "foundation/threading/EventType.h"

#include <lumora/foundation/threading/EventGroup.h>

namespace lumora {

EventGroupType::EventGroupType(const List<void*>& handles) : m_members(handles)
{
    for (void* member : m_members)
        static_cast<EventType*>(member)->AddGroup(*this);
}

EventGroupType::~EventGroupType()
{
    for (void* member : m_members)
        static_cast<EventType*>(member)->RemoveGroup(*this);
}

unsigned int EventGroupType::Wait(unsigned int ms)
{
    const ScopedLock lock(m_mutex);
    if (m_mask == 0)
        m_anySignalled.Wait(m_mutex, ms);
    return m_mask;
}

void EventGroupType::OnEventChanged(void* handle, bool signalled)
{
    const unsigned int bit = GetBit(handle);
    const ScopedLock lock(m_mutex);
    const unsigned int before = std::exchange(m_mask, signalled ? m_mask | bit : m_mask & ~bit);
    if (before == 0 && m_mask != 0)
        m_anySignalled.Broadcast();
}

/// The bit is shifted out for members after the 32nd, which therefore have none.
unsigned int EventGroupType::GetBit(const void* handle) const
{
    unsigned int bit = 1;
    for (const void* member : m_members) {
        if (member == handle)
            return bit;
        bit <<= 1;
    }
    return 0;
}

void* PlatformEventGroupCreate(const List<void*>& handles)
{
    return new EventGroupType(handles);
}

bool PlatformEventGroupDestroy(void* group)
{
    delete static_cast<EventGroupType*>(group);
    return true;
}

EventGroup::EventGroup(const List<const Event*>& events)
{
    List<void*> handles;
    for (const Event* member : events)
        handles.Add(member->GetHandle());
    m_group = PlatformEventGroupCreate(handles);
}

EventGroup::~EventGroup()
{
    PlatformEventGroupDestroy(m_group);
}

unsigned int EventGroup::Wait(unsigned int ms) const
{
    return static_cast<EventGroupType*>(m_group)->Wait(ms);
}

} // namespace lumora
