#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/threading/Event.h>

namespace lumora {

/// Waits for any of up to 32 events, which must outlive the group. Waiting takes nothing from them: an
/// automatic-reset member stays signalled until its own `Wait`.
class ZANDEL_API EventGroup : public Referenced {
public:
    explicit EventGroup(const List<const Event*>& events);
    ~EventGroup() override;
    EventGroup(const EventGroup&) = delete;
    EventGroup& operator=(const EventGroup&) = delete;

    /// A mask in which bit i is set while event i is signalled; 0 when none was within `ms`.
    unsigned int Wait(unsigned int ms = WaitForever) const;

private:
    void* m_group;
};

/// The platform's group over the given `Event::GetHandle` values.
ZANDEL_API void* PlatformEventGroupCreate(const List<void*>& handles);
ZANDEL_API bool PlatformEventGroupDestroy(void* group);

} // namespace lumora
