#pragma once

#include "StateCache.h"

#include <lumora/foundation/math/Size.h>

#include <cstring>

namespace lumora::zandel::gles20 {

/// A framebuffer object with a colour texture and a depth and stencil buffer: what a device without a window draws
/// into, and a snapshot. It leaves itself bound.
class OffscreenTarget {
public:
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    /// 5-6-5 colour without alpha when `lowColor`, else 8-bit RGBA.
    OffscreenTarget(StateCache& state, const SizeT<int>& size, bool lowColor) : m_state(state)
    {
        glGenTextures(1, &m_color);
        state.BindTexture(0, m_color);
        const GLenum format = lowColor ? GL_RGB : GL_RGBA;
        glTexImage2D(GL_TEXTURE_2D, 0, format, std::max(size.width, 1), std::max(size.height, 1), 0, format,
                     lowColor ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenFramebuffers(1, &m_framebuffer);
        state.BindFramebuffer(m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
        glGenRenderbuffers(2, m_buffers);
        const SizeT<int> stored(std::max(size.width, 1), std::max(size.height, 1));
        if (!AttachPacked(stored)) {
            AttachOne(m_buffers[0], GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT, stored);
            AttachOne(m_buffers[1], GL_STENCIL_INDEX8, GL_STENCIL_ATTACHMENT, stored);
        }
        m_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    ~OffscreenTarget()
    {
        // Deleting the bound framebuffer binds the window's.
        if (m_state.GetFramebuffer() == m_framebuffer)
            m_state.BindFramebuffer(0);
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(2, m_buffers);
        m_state.ForgetTexture(m_color);
        glDeleteTextures(1, &m_color);
    }

    bool IsComplete() const { return m_complete; }
    GLuint GetFramebuffer() const { return m_framebuffer; }

private:
    /// From OES_packed_depth_stencil: one buffer for both, which is what most GPUs have.
    static constexpr GLenum DepthStencil = 0x88F0;

    bool AttachPacked(const SizeT<int>& size)
    {
        const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!extensions || !std::strstr(extensions, "GL_OES_packed_depth_stencil"))
            return false;
        glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, DepthStencil, size.width, size.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_buffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_buffers[0]);
        return true;
    }

    void AttachOne(GLuint buffer, GLenum format, GLenum attachment, const SizeT<int>& size)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        glRenderbufferStorage(GL_RENDERBUFFER, format, size.width, size.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
    }

    StateCache& m_state;
    GLuint m_color = 0;
    GLuint m_framebuffer = 0;
    GLuint m_buffers[2] = {};
    bool m_complete = false;
};

} // namespace lumora::zandel::gles20
