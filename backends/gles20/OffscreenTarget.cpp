#include "OffscreenTarget.h"

#include <algorithm>
#include <cstring>

namespace lumora::zandel::gles20 {
namespace {

/// From OES_packed_depth_stencil: one buffer for both, which is what most GPUs have.
constexpr GLenum DepthStencil = 0x88F0;

} // namespace

OffscreenTarget::OffscreenTarget(GlContext& context, const SizeT<int>& size, bool lowColor) : m_context(context.Share())
{
    StateCache& state = context.GetState();
    const SizeT<int> stored(std::max(size.width, 1), std::max(size.height, 1));
    glGenTextures(1, &m_color);
    state.BindTexture(0, m_color);
    const GLenum format = lowColor ? GL_RGB : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, format, stored.width, stored.height, 0, format,
                 lowColor ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenFramebuffers(1, &m_framebuffer);
    state.BindFramebuffer(m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    glGenRenderbuffers(2, m_buffers);
    if (!AttachPacked(stored)) {
        AttachOne(m_buffers[0], GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT, stored);
        AttachOne(m_buffers[1], GL_STENCIL_INDEX8, GL_STENCIL_ATTACHMENT, stored);
    }
    m_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

OffscreenTarget::~OffscreenTarget()
{
    m_context->Delete(GlObject::Framebuffer, m_framebuffer);
    for (const GLuint buffer : m_buffers)
        m_context->Delete(GlObject::Renderbuffer, buffer);
    m_context->Delete(GlObject::Texture, m_color);
}

bool OffscreenTarget::AttachPacked(const SizeT<int>& size)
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

void OffscreenTarget::AttachOne(GLuint buffer, GLenum format, GLenum attachment, const SizeT<int>& size)
{
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, size.width, size.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
}

} // namespace lumora::zandel::gles20
