#pragma once

#include "GlContext.h"

#include <lumora/foundation/math/Size.h>

namespace lumora::zandel::gles20 {

/// A framebuffer object with a colour texture and a depth and stencil buffer: a snapshot, a frozen timeline's picture,
/// a shadow map, and what a device without a window draws into where the driver keeps both beside it. It leaves itself
/// bound. Its names go back to its context when it goes, on any thread and after its device too.
class OffscreenTarget {
public:
    /// What is kept beside the colour, from the best on. A driver that takes no stencil buffer beside a depth buffer
    /// gets the depth alone, and one that takes neither gets none: what needs them is traced as lost, once for each
    /// context.
    struct Buffers {
        enum Enum { Packed, Separate, DepthOnly, None };
    };

    /// What its maker asks of the buffers.
    struct Needs {
        /// One that would keep less is not complete, and traces nothing: its maker has another way.
        Buffers::Enum least = Buffers::None;
        /// What its maker draws with (the stencil for masks, the depth for depth tests): what the driver does not keep
        /// of that is traced as lost. `None` for one only tried.
        Buffers::Enum used = Buffers::Separate;
    };

    /// 5-6-5 colour without alpha when `lowColor`, else 8-bit RGBA. One with a side beyond `GetLargestSide` is not
    /// complete, with a Warning, and makes nothing in GL.
    OffscreenTarget(GlContext& context, const SizeT<int>& size, bool lowColor, Needs needs);
    /// For what draws with both.
    OffscreenTarget(GlContext& context, const SizeT<int>& size, bool lowColor);
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    ~OffscreenTarget();

    /// The longest side that a target may have in the current context: the least of GL's largest texture and
    /// renderbuffer sides.
    static int GetLargestSide();

    bool IsComplete() const { return m_complete; }
    GLuint GetFramebuffer() const { return m_framebuffer; }
    GLuint GetColor() const { return m_color; }
    GlContext& GetContext() const { return *m_context; }
    /// Expires when the target goes, and its names with it.
    std::weak_ptr<const void> GetLife() const { return m_life; }
    /// Whether its context is the one current on this thread, so that its names mean what they did.
    bool IsCurrent() const { return m_context->IsCurrent(); }

private:
    /// Attaches those buffers in place of any before.
    void Attach(Buffers::Enum buffers, const SizeT<int>& size);
    void AttachOne(GLuint buffer, GLenum format, GLenum attachment, const SizeT<int>& size);

    std::shared_ptr<GlContext> m_context;
    GLuint m_color = 0;
    GLuint m_framebuffer = 0;
    GLuint m_buffers[2] = {};
    bool m_complete = false;
    std::shared_ptr<const void> m_life = std::make_shared<char>();
};

} // namespace lumora::zandel::gles20
