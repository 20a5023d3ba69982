/*
 * Keeps the process-wide host pointer and redraw flag, and sends questions and redraw requests to
 * the current DeferredHostCalls when there is one, otherwise to the host. A release store paired
 * with acquire loads lets a thread that sees the host also see what was written before it was set.
 */
#include <lumora/scene/content/Host.h>

#include "scene/content/DeferredHostCalls.h"
#include "scene/content/HostSetting.h"

#include <lumora/foundation/diagnostics/Assert.h>

namespace lumora::zandel {

namespace {

std::atomic<IHostInterface*> s_host = nullptr;

} // namespace

IHostInterface* GetHostInterface()
{
    return s_host.load(std::memory_order_acquire);
}

void SetHostInterface(IHostInterface* host)
{
    s_host.store(host, std::memory_order_release);
}

bool QueryHost(HostQuery::Enum query)
{
    if (const DeferredHostCalls* deferred = DeferredHostCalls::GetCurrent()) {
        ZANDEL_ASSERT(query == HostQuery::SecondContext, "a question asked while the host may not be called");
        if (query == HostQuery::SecondContext)
            return deferred->IsSecondContext();
    }
    IHostInterface* host = GetHostInterface();
    return host && host->Query(query);
}

std::atomic<int32_t> Dirty::m_lDirty = 0;

void Dirty::SetDirty()
{
    // Only the change from 0 to 1 sends a request; later calls return here until m_lDirty is 0
    // again.
    int32_t clear = 0;
    if (!m_lDirty.compare_exchange_strong(clear, 1))
        return;

    if (DeferredHostCalls* deferred = DeferredHostCalls::GetCurrent())
        deferred->RequestRedraw();
    else if (IHostInterface* host = GetHostInterface())
        host->RequestRedraw();
}

} // namespace lumora::zandel
