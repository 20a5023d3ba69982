#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/threading/Condition.h>

namespace lumora {

/// The state behind an `EventGroup`: a mask that mirrors its members' states.
class EventGroupType {
public:
    explicit EventGroupType(const List<void*>& handles);
    ~EventGroupType();

    unsigned int Wait(unsigned int ms);
    /// Called with the member's mutex held.
    void OnEventChanged(void* handle, bool signalled);

private:
    unsigned int GetBit(const void* handle) const;

    const List<void*> m_members;
    Mutex m_mutex;
    Condition m_anySignalled;
    unsigned int m_mask = 0;
};

} // namespace lumora
