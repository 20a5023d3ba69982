#pragma once

#include <lumora/foundation/core/Export.h>

#include <atomic>
#include <cstdint>

namespace lumora::zandel {

/// The questions that the engine puts to `IHostInterface::Query`.
struct HostQuery {
    enum Enum : int {
        /// True selects the second set of libraries and suspends text layout.
        SecondContext = 2,
        /// True keeps a `LinkNode` from loading its timeline when it is attached.
        SkipLinkLoading = 4,
    };
};

/// What the engine needs of the application that drives it. The host implements and owns it.
/// Both operations may be called from the text-layout thread as well as from the render thread. The text-layout thread
/// calls them holding no lock of the engine's, so they may wait for a lock that the render thread holds while it calls
/// the engine, even `ClearLibraries`.
class ZANDEL_API IHostInterface {
public:
    /// The first three slots are the host's own; the engine never calls them.
    virtual void Reserved0() {}
    virtual void Reserved1() {}
    virtual void Reserved2() {}

    /// Answers a `HostQuery`.
    virtual bool Query(int code) = 0;
    /// Something visible changed since the host last called `Dirty::ClearDirty`.
    virtual void RequestRedraw() = 0;

protected:
    ~IHostInterface() = default;
};

/// The host given to `Initialize`; null in TOOL mode and while the engine is not running.
ZANDEL_API IHostInterface* GetHostInterface();

/// The host's answer; false without a host.
ZANDEL_API bool QueryHost(HostQuery::Enum query);

/// Whether anything visible has changed. The engine sets the flag, from any thread; the host clears it once it has
/// drawn.
class ZANDEL_API Dirty {
public:
    /// Asks the host for a redraw when the flag was clear.
    static void SetDirty();
    static void ClearDirty() { m_lDirty.store(0, std::memory_order_relaxed); }
    static bool IsDirty() { return m_lDirty.load(std::memory_order_relaxed) != 0; }

private:
    static std::atomic<int32_t> m_lDirty;
};

} // namespace lumora::zandel
