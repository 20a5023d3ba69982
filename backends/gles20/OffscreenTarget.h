#pragma once

#include "StateCache.h"

#include <lumora/foundation/math/Size.h>

namespace lumora::zandel::gles20 {

/// A framebuffer object with a colour texture and a depth and stencil buffer: what a device without a window draws
/// into, a snapshot and a frozen timeline's picture. It leaves itself bound. It may outlive its device: then it frees
/// nothing, since its names belong to a context that is gone.
class OffscreenTarget {
public:
    /// 5-6-5 colour without alpha when `lowColor`, else 8-bit RGBA.
    OffscreenTarget(StateCache& state, const SizeT<int>& size, bool lowColor);
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    ~OffscreenTarget();

    bool IsComplete() const { return m_complete; }
    GLuint GetFramebuffer() const { return m_framebuffer; }
    GLuint GetColor() const { return m_color; }
    unsigned GetContext() const { return m_context; }

private:
    bool AttachPacked(const SizeT<int>& size);
    void AttachOne(GLuint buffer, GLenum format, GLenum attachment, const SizeT<int>& size);

    unsigned m_context = 0;
    GLuint m_color = 0;
    GLuint m_framebuffer = 0;
    GLuint m_buffers[2] = {};
    bool m_complete = false;
};

} // namespace lumora::zandel::gles20
