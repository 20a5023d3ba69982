#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/NameHash.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/math/Vector.h>

namespace lumora::zandel {

/// An off-screen render target, such as a frozen timeline is drawn into.
///
/// Only a back-end can make one: it registers a subclass as "Framebuffer". They are slow to make, so take them from
/// the `FramebufferManager` and give them back. Render thread only.
class ZANDEL_API Framebuffer : public Referenced, public ITraceable {
public:
    static constexpr uint32_t s_ClassNameHash = "Framebuffer"_id;

    struct InitParams {
        uint32_t width = 0;
        uint32_t height = 0;
        /// Two codes that only the back-end interprets.
        uint32_t type = 0;
        uint32_t format = 0;
    };

    /// Creates the target, and sets `m_width` and `m_height`.
    virtual bool Initialize(const InitParams& params) = 0;
    void Emit(MemoryTracer* tracer) override;

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    bool IsBound() const { return m_bound; }
    void SetClearOnBind(bool clear) { m_clearOnBind = clear; }
    void SetClearColor(const Color& color) { m_clearColor = color; }

    /// How many halvings bring the ratio down to 1 or less; 0 for one that is not finite.
    static unsigned int GetMipLevelForPixelRatio(RealFloat ratio);

protected:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    bool m_bound = false;
    bool m_clearOnBind = true;
    Color m_clearColor = Color::Black;
};

/// The process-wide pool of framebuffers that are not in use. Render thread only.
class ZANDEL_API FramebufferManager {
public:
    static constexpr unsigned int PoolCapacity = 9;

    static FramebufferManager* Instance();

    /// The newest pooled framebuffer that matches, as it is; else a new one made with `params`, or none.
    Ref<Framebuffer> Obtain(Vector3 size, RealFloat scale, const Framebuffer::InitParams& params);
    /// Takes the caller's reference. A full pool drops its oldest framebuffer.
    void Recyle(Ref<Framebuffer>& framebuffer);
    /// Empties the pool.
    void TrimMemory();

    /// Whether the framebuffer has the target's aspect ratio, and the scaled target's width within 15 % of its own.
    static bool MatchFrameForTargetSize(Ref<Framebuffer> framebuffer, Vector3 size, RealFloat scale);

private:
    FramebufferManager();

    /// Newest first.
    List<Ref<Framebuffer>> m_pool;
};

} // namespace lumora::zandel
