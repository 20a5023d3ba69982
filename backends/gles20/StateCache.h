#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>

namespace lumora::zandel::gles20 {

/// How the fragments of a draw are tested and written, beside what the program computes.
struct DrawState {
    enum DepthTest : uint8_t { NoDepthTest, DepthLessOrEqual };
    DepthTest depthTest = NoDepthTest;
    bool depthWrite = false;
    /// Only pixels whose stencil is `stencilLevel` pass; none is tested at 0.
    uint8_t stencilLevel = 0;
    /// GL_NONE, GL_FRONT or GL_BACK.
    GLenum cullFace = GL_NONE;

    bool operator==(const DrawState&) const = default;
};

/// Counts of what a frame asked of GL, for the benchmarks.
struct DrawStatistics {
    uint64_t drawCalls = 0;
    uint64_t programSwitches = 0;
    uint64_t textureBinds = 0;
    uint64_t stateChanges = 0;
};

/// The GL state that this back-end changes, as it last set it: a call is made only when a value changes. Everything
/// that changes this state goes through here, so the cache stays true. Render thread only.
class StateCache {
public:
    static constexpr int TextureUnits = 8;
    static constexpr int AttributeSlots = 16;

    /// Sets every state to what the cache assumes, after the context was made or another user may have changed it.
    void Reset();

    void SetDrawState(const DrawState& state);
    void UseProgram(GLuint program);
    void BindTexture(int unit, GLuint texture);
    /// Forgets a texture that is deleted, so that a new one with its name is bound again.
    void ForgetTexture(GLuint texture);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer);
    void BindFramebuffer(GLuint framebuffer);
    void SetViewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void SetScissor(GLint x, GLint y, GLsizei width, GLsizei height);
    /// Enables the arrays of the slots in `mask`, and disables the others.
    void EnableAttributes(uint32_t mask);
    void SetColorWrite(bool enabled);
    void SetClearColor(const std::array<float, 4>& color);

    const DrawStatistics& GetStatistics() const { return m_statistics; }
    DrawStatistics& GetStatistics() { return m_statistics; }

private:
    void ApplyStencil(uint8_t level);

    DrawState m_draw;
    GLuint m_program = 0;
    int m_activeUnit = 0;
    std::array<GLuint, TextureUnits> m_textures = {};
    GLuint m_arrayBuffer = 0;
    GLuint m_elementBuffer = 0;
    GLuint m_framebuffer = 0;
    std::array<GLint, 4> m_viewport = {};
    std::array<GLint, 4> m_scissor = {};
    uint32_t m_attributes = 0;
    bool m_colorWrite = true;
    std::array<float, 4> m_clearColor = {};
    DrawStatistics m_statistics;
};

} // namespace lumora::zandel::gles20
