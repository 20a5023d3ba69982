#pragma once

#include <lumora/scene/content/Host.h>

#include <utility>

namespace lumora::zandel {

/// Keeps the host from being called while this thread holds a lock that the host's own threads may wait for, such as
/// the libraries' lifetime mutex: the host's locks are its own, and one of its threads may hold one while it waits for
/// the engine. Made before the lock is taken, it asks the host which set of libraries it means; for as long as it
/// lives, `QueryHost` answers that on this thread, and a redraw that `Dirty::SetDirty` asks for here is sent when it
/// goes, after the lock. One operation thus also sees one set throughout.
///
///     const DeferredHostCalls hostCalls;
///     const ScopedLock librariesStay(LibraryManager::GetLifetimeMutex());
class DeferredHostCalls {
public:
    DeferredHostCalls() : m_secondContext(QueryHost(HostQuery::SecondContext)), m_outer(std::exchange(s_current, this))
    {
    }

    ~DeferredHostCalls()
    {
        s_current = m_outer;
        if (!m_redrawRequested)
            return;
        if (m_outer)
            m_outer->m_redrawRequested = true;
        else if (IHostInterface* host = GetHostInterface())
            host->RequestRedraw();
    }

    DeferredHostCalls(const DeferredHostCalls&) = delete;
    DeferredHostCalls& operator=(const DeferredHostCalls&) = delete;

    /// The one that this thread lives under, or null.
    static DeferredHostCalls* GetCurrent() { return s_current; }

    bool IsSecondContext() const { return m_secondContext; }
    void RequestRedraw() { m_redrawRequested = true; }

private:
    static inline thread_local DeferredHostCalls* s_current = nullptr;

    const bool m_secondContext;
    DeferredHostCalls* const m_outer;
    bool m_redrawRequested = false;
};

} // namespace lumora::zandel
