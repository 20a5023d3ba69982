/*
 * Builds a framebuffer object with a colour texture and the best depth and stencil buffers that
 * the driver accepts. The constructor checks the size against the device's limit, attaches the
 * texture, then works down from one packed buffer to none until GL finds the framebuffer complete
 * or the next choice would keep less than the maker needs. Each try replaces the last one's
 * attachments on the framebuffer still bound. The destructor gives the names back through the
 * shared context.
 */
#include "OffscreenTarget.h"

#include <lumora/foundation/diagnostics/Trace.h>

#include <algorithm>
#include <cstring>

namespace lumora::zandel::gles20 {
namespace {

/// From OES_packed_depth_stencil: one buffer for both, which is what most GPUs have.
constexpr GLenum DepthStencil = 0x88F0;

/// From OES_depth24, for depth without stencil.
constexpr GLenum Depth24 = 0x81A6;

bool HasExtension(const char* name)
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, name);
}

/// Once for each context, since every target after the first finds the same.
void TraceLost(GlContext& context, OffscreenTarget::Buffers::Enum kept, OffscreenTarget::Buffers::Enum used)
{
    using Buffers = OffscreenTarget::Buffers;
    // Packed or separate, both are kept.
    used = std::max(used, Buffers::Separate);
    // The bit is the pair in base 3, as `used` is below 3 here: depth kept where stencil was
    // wanted gives 2 * 3 + 1 = 7, and nothing kept gives 10 or 11. The report is asked for last,
    // once something is known to be lost.
    if (kept <= used || used == Buffers::None || !context.IsFirstReport(1u << (kept * Buffers::None + used)))
        return;
    if (kept == Buffers::DepthOnly)
        Trace(TraceLevel::Warning, "The driver takes no framebuffer object with a stencil buffer: masks are lost in "
                                   "what is drawn into one, and what they would clip is drawn whole.\n");
    else if (used == Buffers::DepthOnly)
        Trace(TraceLevel::Warning,
              "The driver takes no framebuffer object with a depth buffer: depth tests are lost in "
              "what is drawn into one.\n");
    else
        Trace(TraceLevel::Warning, "The driver takes no framebuffer object with a depth or stencil buffer: masks and "
                                   "depth tests are lost in what is drawn into one.\n");
}

} // namespace

OffscreenTarget::OffscreenTarget(GlContext& context, const SizeT<int>& size, bool lowColor, Needs needs)
    : m_context(context.Share())
{
    StateCache& state = context.GetState();
    // A side of 0 would leave the framebuffer incomplete, so an empty size still gets one pixel.
    const SizeT<int> stored(std::max(size.width, 1), std::max(size.height, 1));
    if (const int largest = GetLargestSide(); stored.width > largest || stored.height > largest) {
        Trace(TraceLevel::Warning,
              "An off-screen target of %d x %d is larger than the %d pixels on a side that the device takes.\n",
              stored.width, stored.height, largest);
        return;
    }
    glGenTextures(1, &m_color);
    state.SelectTexture(0, m_color);
    const GLenum format = lowColor ? GL_RGB : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, format, stored.width, stored.height, 0, format,
                 lowColor ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, nullptr);
    // The default filter for minifying reads mipmaps, which this texture lacks, so it would sample
    // as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // ES 2.0 samples a texture whose sides are not powers of two only when it clamps at both
    // edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenFramebuffers(1, &m_framebuffer);
    state.BindFramebuffer(m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    glGenRenderbuffers(2, m_buffers);
    // A driver may refuse any combination of attachments, the separate depth and stencil buffers too (ES 2.0 §4.4.5).
    for (const Buffers::Enum buffers : {Buffers::Packed, Buffers::Separate, Buffers::DepthOnly, Buffers::None}) {
        // Higher values keep less. With `least` at `DepthOnly` up to three choices are tried, and
        // reaching `None` ends with `m_complete` still false and nothing traced.
        if (buffers > needs.least)
            return;
        if (buffers == Buffers::Packed && !HasExtension("GL_OES_packed_depth_stencil"))
            continue;
        Attach(buffers, stored);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            m_complete = true;
            TraceLost(context, buffers, needs.used);
            return;
        }
    }
}

OffscreenTarget::OffscreenTarget(GlContext& context, const SizeT<int>& size, bool lowColor)
    : OffscreenTarget(context, size, lowColor, Needs{})
{
}

// The colour is a texture and the rest are renderbuffers of the same size, so both limits hold:
// 4096 and 2048 give 2048. If neither query writes a value the result is 0, and the constructor
// refuses every size.
int OffscreenTarget::GetLargestSide()
{
    GLint texture = 0, renderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    return std::min(texture, renderbuffer);
}

OffscreenTarget::~OffscreenTarget()
{
    // The shared pointer keeps the context alive until here. It takes the names in place of a
    // direct GL call, which would act on whichever context is current on this thread.
    m_context->Delete(GlObject::Framebuffer, m_framebuffer);
    for (const GLuint buffer : m_buffers)
        m_context->Delete(GlObject::Renderbuffer, buffer);
    m_context->Delete(GlObject::Texture, m_color);
}

void OffscreenTarget::Attach(Buffers::Enum buffers, const SizeT<int>& size)
{
    // What an earlier try attached goes first.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    switch (buffers) {
    case Buffers::Packed:
        AttachOne(m_buffers[0], DepthStencil, GL_DEPTH_ATTACHMENT, size);
        // ES 2.0 has no joint attachment point, so the one buffer goes to both.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_buffers[0]);
        return;
    case Buffers::Separate:
        AttachOne(m_buffers[0], GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT, size);
        AttachOne(m_buffers[1], GL_STENCIL_INDEX8, GL_STENCIL_ATTACHMENT, size);
        return;
    case Buffers::DepthOnly:
        // Where it can be had, as deep as the packed buffer: 16 bits part fewer depths than content may rely on.
        AttachOne(m_buffers[0], HasExtension("GL_OES_depth24") ? Depth24 : GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT,
                  size);
        return;
    case Buffers::None:
        return;
    }
}

void OffscreenTarget::AttachOne(GLuint buffer, GLenum format, GLenum attachment, const SizeT<int>& size)
{
    // A generated name becomes a renderbuffer only when first bound, so this must come before the
    // attaching below.
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, size.width, size.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
}

} // namespace lumora::zandel::gles20
