#pragma once

#include "Gl.h"

#include <array>
#include <cstdint>

namespace lumora::zandel::gles20 {

/// How a layer's colour, which comes multiplied by its alpha, joins what is below it. The values are those that a
/// layer-blend effect records in its instance, and that a colour blend's "BlendMode" uses as well; any other value is
/// `Normal`. The alpha always joins as in `Normal`.
struct LayerBlend {
    enum Enum : uint32_t {
        Normal = 2,
        Add = 4, ///< The sum.
        /// The product, the lower colour where the upper one is transparent and the upper one where the lower is.
        /// GL blends the first two and keeps the alpha; `MultiplyUncovered`, drawn next, adds the third.
        Multiply = 5,
        Screen = 6, ///< One less the product of the complements.
        /// Multiply where the lower colour is dark and screen where it is light, each doubled. ES 2 blends cannot read
        /// the lower colour, so the renderer composes it in a shader from copies of both, and that result replaces
        /// what is there.
        Overlay = 25,
        /// The upper colour where the lower one is transparent, and the alpha as `Normal` joins it: the second draw of
        /// `Multiply`. The back-end's own; no content records it.
        MultiplyUncovered = 0x100,
    };
};

/// How the fragments of a draw are tested and written, beside what the program computes.
struct DrawState {
    enum DepthTest : uint8_t { NoDepthTest, DepthLessOrEqual };
    DepthTest depthTest = NoDepthTest;
    bool depthWrite = false;
    /// Only pixels whose stencil is `stencilLevel` pass; none is tested at 0.
    uint8_t stencilLevel = 0;
    /// GL_NONE, GL_FRONT or GL_BACK.
    GLenum cullFace = GL_NONE;
    LayerBlend::Enum blend = LayerBlend::Normal;

    bool operator==(const DrawState&) const = default;
};

/// The GL state that this back-end changes, as it last set it: a call is made only when a value changes. Everything
/// that changes this state goes through here, so the cache stays true. One belongs to each context (`GlContext`).
/// Render thread only.
class StateCache {
public:
    static constexpr int TextureUnits = 8;
    static constexpr int AttributeSlots = 16;

    /// Sets every state to what the cache assumes, after the context was made or another user may have changed it.
    void Reset();

    void SetDrawState(const DrawState& state);
    void UseProgram(GLuint program);
    void BindTexture(int unit, GLuint texture);
    /// Binds and makes the unit active, for a call that acts on the active unit's texture.
    void SelectTexture(int unit, GLuint texture);
    /// These forget an object that is being deleted, as GL does, so that a new one with its name is bound again; a
    /// buffer also with the arrays that point into it.
    void ForgetTexture(GLuint texture);
    void ForgetBuffer(GLuint buffer);
    void ForgetFramebuffer(GLuint framebuffer);
    void ForgetProgram(GLuint program);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer);
    void BindFramebuffer(GLuint framebuffer);
    GLuint GetFramebuffer() const { return m_framebuffer; }
    void SetViewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void SetScissor(GLint x, GLint y, GLsizei width, GLsizei height);
    /// Enables the arrays of the slots in `mask`, and disables the others.
    void EnableAttributes(uint32_t mask);
    /// Points a slot's array into the bound array buffer, `offset` bytes on; unless it already points there alike.
    void PointAttribute(GLuint slot, GLint size, GLenum type, GLsizei stride, uintptr_t offset);
    void SetColorWrite(bool enabled);
    void SetClearColor(const std::array<float, 4>& color);

    /// Writes `operation`'s result into the stencil of the pixels that a draw covers at `level`, and nothing into
    /// the colours, until `EndStencilWrite`. No depth is tested or written meanwhile.
    void BeginStencilWrite(uint8_t level, GLenum operation);
    void EndStencilWrite();

    /// Whether GL holds what the cache says, as far as it can be asked without changing it: the active unit and its
    /// texture, the program, buffers, framebuffer, switches, masks, viewport and scissor. Slow; for debug checks.
    bool MatchesGl() const;

private:
    /// Stands for a stencil test that the cache has to set again.
    static constexpr int UnknownStencil = -1;

    /// Where a slot's array points, as GL keeps it for the slot.
    struct AttributePointer {
        GLuint buffer = 0;
        GLint size = 0;
        GLenum type = GL_NONE;
        GLsizei stride = 0;
        uintptr_t offset = 0;
        bool operator==(const AttributePointer&) const = default;
    };

    void ApplyStencil(uint8_t level);
    void ApplyBlend(LayerBlend::Enum blend);

    DrawState m_draw;
    int m_stencil = 0;
    GLuint m_program = 0;
    int m_activeUnit = 0;
    std::array<GLuint, TextureUnits> m_textures = {};
    GLuint m_arrayBuffer = 0;
    GLuint m_elementBuffer = 0;
    GLuint m_framebuffer = 0;
    std::array<GLint, 4> m_viewport = {};
    std::array<GLint, 4> m_scissor = {};
    uint32_t m_attributes = 0;
    /// A size of 0 stands for a pointer that the cache does not know.
    std::array<AttributePointer, AttributeSlots> m_pointers = {};
    bool m_colorWrite = true;
    bool m_writingStencil = false;
    std::array<float, 4> m_clearColor = {};
};

} // namespace lumora::zandel::gles20
