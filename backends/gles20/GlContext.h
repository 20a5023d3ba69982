#pragma once

#include "StateCache.h"

#include <EGL/egl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace lumora::zandel::gles20 {

class GlesRenderer;

/// The kinds of GL object whose names a context takes back.
struct GlObject {
    enum Kind : uint8_t { Texture, Buffer, Framebuffer, Renderbuffer, Program };
};

/// One OpenGL ES context as the back-end draws with it: the state cache that mirrors it, whether it is current, and the
/// names that were let go where it was not. A device makes one for the context that it opens and hands it by reference
/// to what draws. What keeps GL names keeps a share of it (`Share`), so that it is still there to take the names back
/// however late, and on whichever thread, they go.
///
/// Deleting on the render thread while the context is current happens at once; anywhere else the name waits in a queue
/// until the device's next frame, which deletes it with the context current. Once closed the context takes nothing
/// back: its names went with it.
///
/// Render thread only, except `IsCurrent` and `Delete`, which any thread may call.
class GlContext : public std::enable_shared_from_this<GlContext> {
public:
    /// For a context that EGL made and that the caller will `Close`; for none, one that is closed already.
    static std::shared_ptr<GlContext> Create(EGLContext context);

    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    StateCache& GetState() { return m_state; }
    std::shared_ptr<GlContext> Share() { return shared_from_this(); }

    /// Whether this context is open and current on the calling thread.
    bool IsCurrent() const;
    bool IsClosed() const { return m_context.load(std::memory_order_acquire) == EGL_NO_CONTEXT; }

    /// Deletes the object now where the context is current on this thread, else at the start of the next frame.
    void Delete(GlObject::Kind kind, GLuint name);
    /// Deletes what waits in the queue. The context is current.
    void DeleteQueued();
    /// How many names wait to be deleted.
    size_t GetQueuedCount() const;

    /// The renderer whose joined draws wait, issued before anything that they use is deleted. Null for none.
    void SetRenderer(GlesRenderer* renderer) { m_renderer = renderer; }
    /// Issues the draws that wait, before something that they use goes.
    void FlushWaiting();

    /// True the first time that this context is asked with that bit, so that what every target or frame meets is traced
    /// once.
    bool IsFirstReport(uint32_t bit) { return !(std::exchange(m_reported, m_reported | bit) & bit); }

    /// The EGL context is gone, or about to be: what waits is dropped, since its names went with it.
    void Close();

private:
    struct Queued {
        GlObject::Kind kind;
        GLuint name;
    };

    explicit GlContext(EGLContext context) : m_context(context) {}
    void DeleteNow(GlObject::Kind kind, GLuint name);

    std::atomic<EGLContext> m_context;
    StateCache m_state;
    GlesRenderer* m_renderer = nullptr;
    uint32_t m_reported = 0;
    mutable std::mutex m_queueLock;
    std::vector<Queued> m_queue;
    /// The queue's storage while it is drained, kept so that a steady frame allocates nothing.
    std::vector<Queued> m_draining;
};

} // namespace lumora::zandel::gles20
