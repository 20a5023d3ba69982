/*
 * Deletes GL names at once where their context is current, and otherwise queues them until the
 * queue is drained with it current. Each deletion first issues the draws that wait, then has the
 * state cache forget the name, except for renderbuffers.
 */
#include "GlContext.h"
#include "GlesRenderer.h"

#include <lumora/foundation/diagnostics/Assert.h>

namespace lumora::zandel::gles20 {

std::shared_ptr<GlContext> GlContext::Create(EGLContext context)
{
    return std::shared_ptr<GlContext>(new GlContext(context));
}

bool GlContext::IsCurrent() const
{
    const EGLContext context = m_context.load(std::memory_order_acquire);
    // Without the null check a closed context would count as current on a thread that has none,
    // since both sides would be EGL_NO_CONTEXT.
    return context != EGL_NO_CONTEXT && eglGetCurrentContext() == context;
}

void GlContext::Delete(GlObject::Kind kind, GLuint name)
{
    if (!name)
        return;
    if (IsCurrent())
        return DeleteNow(kind, name);

    const std::lock_guard lock(m_queueLock);
    // Asked under the lock that `Close` holds, so a name is either queued before closing and
    // dropped by it, or not queued.
    if (!IsClosed())
        m_queue.push_back({kind, name});
}

void GlContext::DeleteQueued()
{
    {
        const std::lock_guard lock(m_queueLock);
        if (m_queue.empty())
            return;
        // The swap lets the deletions run unlocked, so other threads can queue names meanwhile.
        m_draining.swap(m_queue);
    }
    ZANDEL_ASSERT(IsCurrent(), "queued names are deleted only where their context is current");
    for (const auto& [kind, name] : m_draining)
        DeleteNow(kind, name);
    m_draining.clear();
}

size_t GlContext::GetQueuedCount() const
{
    const std::lock_guard lock(m_queueLock);
    return m_queue.size();
}

void GlContext::FlushWaiting()
{
    if (m_renderer)
        m_renderer->Flush();
}

void GlContext::Close()
{
    const std::lock_guard lock(m_queueLock);
    m_context.store(EGL_NO_CONTEXT, std::memory_order_release);
    m_queue.clear();
    m_renderer = nullptr;
}

void GlContext::DeleteNow(GlObject::Kind kind, GLuint name)
{
    // The draws that wait may use it.
    FlushWaiting();
    // GL may give a deleted name to a new object, which a stale cache entry would mistake for the
    // old one.
    switch (kind) {
    case GlObject::Texture:
        m_state.ForgetTexture(name);
        return glDeleteTextures(1, &name);
    case GlObject::Buffer:
        m_state.ForgetBuffer(name);
        return glDeleteBuffers(1, &name);
    case GlObject::Framebuffer:
        m_state.ForgetFramebuffer(name);
        return glDeleteFramebuffers(1, &name);
    case GlObject::Renderbuffer:
        return glDeleteRenderbuffers(1, &name);
    case GlObject::Program:
        m_state.ForgetProgram(name);
        return glDeleteProgram(name);
    }
}

} // namespace lumora::zandel::gles20
