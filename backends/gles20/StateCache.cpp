/*
 * Keeps a copy of the GL state that it sets and makes a GL call only when a requested value
 * differs from the copy. `Reset` brings GL and the copy to one known state, and the setters rely
 * on that agreement. `SetDrawState` handles depth, stencil, culling and blending together, while
 * bindings, attribute arrays and rectangles have setters of their own. `BeginStencilWrite` and
 * `EndStencilWrite` bracket draws that mark only the stencil, and no draw state may be set between
 * them. The `Forget` methods change just the copy, following what GL does to its bindings on
 * deletion.
 */
#include "StateCache.h"

#include <lumora/foundation/diagnostics/Assert.h>

#include <algorithm>
#include <utility>

namespace lumora::zandel::gles20 {

// Calls GL without comparing first, since the copy may be wrong at this point and the setters
// could then skip a call that is needed. The depth function, front face, dithering, scissor switch
// and pixel alignments have no member here, so no later comparison restores them.
void StateCache::Reset()
{
    m_draw = {};
    m_stencil = 0;
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_CULL_FACE);
    // The faces that content turns towards the viewer run clockwise on the screen.
    glFrontFace(GL_CW);
    glDisable(GL_DITHER);
    // Every colour leaves the program multiplied by its alpha, and the alpha is kept the same way.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    // Rows follow each other without padding: three one-byte pixels take 3 bytes, where GL's
    // default alignment of 4 would step 4 bytes to the next row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    m_program = 0;
    glUseProgram(0);
    m_textures = {};
    // Counts down so that unit 0 is the last one made active, which is what `m_activeUnit` records
    // next.
    for (int unit = TextureUnits - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    m_activeUnit = 0;
    m_arrayBuffer = m_elementBuffer = m_framebuffer = 0;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL refuses a negative width, so the first real rectangle differs from this one and is sent.
    m_viewport = m_scissor = {-1, -1, -1, -1};
    for (int slot = 0; slot < AttributeSlots; ++slot)
        glDisableVertexAttribArray(slot);
    m_attributes = 0;
    // GL's own pointers stay as they were. A size of 0 equals no real pointer, so the next
    // `PointAttribute` of a slot reaches GL.
    m_pointers = {};
    m_colorWrite = true;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_clearColor = {};
    glClearColor(0, 0, 0, 0);
}

void StateCache::SetDrawState(const DrawState& state)
{
    // Before each draw: whatever changed GL's state since went around the cache.
    ZANDEL_ASSERT(MatchesGl(), "GL state was changed without the state cache");
    ZANDEL_ASSERT(!m_writingStencil, "a draw state is set only outside a stencil write");
    // `m_stencil` is compared apart from `m_draw`: after a stencil write it is `UnknownStencil`
    // even if `state` equals `m_draw`, and returning then would leave the write's stencil test in
    // force.
    if (state == m_draw && m_stencil == state.stencilLevel)
        return;

    if (state.depthTest != m_draw.depthTest)
        state.depthTest == DrawState::NoDepthTest ? glDisable(GL_DEPTH_TEST) : glEnable(GL_DEPTH_TEST);
    if (state.depthWrite != m_draw.depthWrite)
        glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (state.stencilLevel != m_stencil)
        ApplyStencil(state.stencilLevel);
    if (state.cullFace != m_draw.cullFace) {
        if (state.cullFace == GL_NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            // Going from front to back changes only the face; coming from none, the switch has to
            // be turned on as well.
            if (m_draw.cullFace == GL_NONE)
                glEnable(GL_CULL_FACE);
            glCullFace(state.cullFace);
        }
    }
    if (state.blend != m_draw.blend)
        ApplyBlend(state.blend);
    m_draw = state;
}

void StateCache::ApplyBlend(LayerBlend::Enum blend)
{
    switch (blend) {
    case LayerBlend::Add:
        return glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Colour becomes s * d + d * (1 - sa), and the alpha below is left alone because the second
    // draw still has to read it. With s = 0.4, sa = 0.5 over d = 0.3, da = 0.6 this gives 0.12 +
    // 0.15 = 0.27.
    case LayerBlend::Multiply:
        return glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Adds s * (1 - da) to what `Multiply` left: 0.4 * 0.4 = 0.16 brings 0.27 to 0.43. The alpha
    // becomes 0.5 * 0.4 + 0.6 = 0.8, the same as `Normal` gives.
    case LayerBlend::MultiplyUncovered:
        return glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    // s + d * (1 - s) equals 1 - (1 - s) * (1 - d): 0.5 over 0.5 gives 0.75.
    case LayerBlend::Screen:
        return glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    case LayerBlend::Overlay:
        return glBlendFunc(GL_ONE, GL_ZERO);
    default:
        return glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void StateCache::ApplyStencil(uint8_t level)
{
    if (level == 0) {
        glDisable(GL_STENCIL_TEST);
    } else {
        // 0 is the one value that means the test is off. After a stencil write the value is
        // `UnknownStencil` and the test is still on, so only the function has to be set.
        if (m_stencil == 0)
            glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, level, UINT8_MAX);
    }
    m_stencil = level;
}

// The operation runs where the stencil equals `level`; elsewhere the stencil is kept. For example,
// level 0 with GL_INCR turns covered pixels from 0 to 1, and a draw state with `stencilLevel` 1
// then draws only there. Unlike in a draw state, level 0 is really tested here.
void StateCache::BeginStencilWrite(uint8_t level, GLenum operation)
{
    ZANDEL_ASSERT(!m_writingStencil, "stencil writes do not nest");
    // Puts depth, culling and blending back to their defaults. It has to come before
    // `m_writingStencil` is set, which `SetDrawState` asserts against, and it also replaces an
    // `UnknownStencil` left by an earlier write, so the check for 0 below tells whether the test
    // is off.
    SetDrawState({.stencilLevel = m_draw.stencilLevel});
    if (m_stencil == 0)
        glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, level, UINT8_MAX);
    glStencilOp(GL_KEEP, GL_KEEP, operation);
    SetColorWrite(false);
    // No level equals this value, so the next `SetDrawState` sets the stencil test again, even for
    // the level it had before the write.
    m_stencil = UnknownStencil;
    m_writingStencil = true;
}

void StateCache::EndStencilWrite()
{
    ZANDEL_ASSERT(m_writingStencil, "a stencil write ends only after it began");
    // Without this, later draws that pass the stencil test would go on changing the stencil. The
    // test itself stays on until the next `SetDrawState`.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    SetColorWrite(true);
    m_writingStencil = false;
}

void StateCache::UseProgram(GLuint program)
{
    if (program == m_program)
        return;
    m_program = program;
    glUseProgram(program);
}

// Leaves the active unit as it is when the texture is already bound, so a caller that goes on to
// change the texture needs `SelectTexture`.
void StateCache::BindTexture(int unit, GLuint texture)
{
    ZANDEL_ASSERT(unit >= 0 && unit < TextureUnits, "a texture unit is one that the cache holds");
    if (m_textures[unit] == texture)
        return;
    if (unit != m_activeUnit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        m_activeUnit = unit;
    }
    m_textures[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void StateCache::SelectTexture(int unit, GLuint texture)
{
    BindTexture(unit, texture);
    // Reached with another unit active only when `BindTexture` found the texture already bound and
    // returned early.
    if (unit != m_activeUnit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        m_activeUnit = unit;
    }
}

void StateCache::ForgetTexture(GLuint texture)
{
    // One texture may be bound to several units, so each of them goes back to 0.
    std::replace(m_textures.begin(), m_textures.end(), texture, GLuint{0});
}

void StateCache::ForgetFramebuffer(GLuint framebuffer)
{
    // Deleting the bound framebuffer binds the window's.
    if (m_framebuffer == framebuffer)
        m_framebuffer = 0;
}

void StateCache::ForgetProgram(GLuint program)
{
    // A program in use stays so until another is, so the next one is put in use whatever its name.
    if (m_program == program)
        m_program = 0;
}

void StateCache::BindArrayBuffer(GLuint buffer)
{
    if (buffer != m_arrayBuffer) {
        m_arrayBuffer = buffer;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
}

void StateCache::BindElementBuffer(GLuint buffer)
{
    if (buffer != m_elementBuffer) {
        m_elementBuffer = buffer;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    }
}

void StateCache::BindFramebuffer(GLuint framebuffer)
{
    if (framebuffer != m_framebuffer) {
        m_framebuffer = framebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
}

void StateCache::SetViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    const std::array<GLint, 4> viewport = {x, y, width, height};
    if (viewport != m_viewport) {
        m_viewport = viewport;
        glViewport(x, y, width, height);
    }
}

void StateCache::SetScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    const std::array<GLint, 4> scissor = {x, y, width, height};
    if (scissor != m_scissor) {
        m_scissor = scissor;
        glScissor(x, y, width, height);
    }
}

void StateCache::EnableAttributes(uint32_t mask)
{
    ZANDEL_ASSERT(mask >> AttributeSlots == 0, "an attribute slot is one that the cache holds");
    // The set bits are the slots that differ, and each round clears the lowest. From 0b0011 to
    // 0b0110, `changed` is 0b0101: slot 0 is disabled, slot 2 enabled and slot 1 left alone. The
    // loop ends at 0, for which `__builtin_ctz` has no defined result.
    for (uint32_t changed = mask ^ m_attributes; changed != 0; changed &= changed - 1) {
        const int slot = __builtin_ctz(changed);
        (mask >> slot & 1) ? glEnableVertexAttribArray(slot) : glDisableVertexAttribArray(slot);
    }
    m_attributes = mask;
}

void StateCache::PointAttribute(GLuint slot, GLint size, GLenum type, GLsizei stride, uintptr_t offset)
{
    // GL ties the pointer to the array buffer bound at the time of the call, so `BindArrayBuffer`
    // comes first, and the same offset in another buffer counts as a different pointer.
    const AttributePointer pointer{m_arrayBuffer, size, type, stride, offset};
    // Stores the new pointer and compares the old one in a single step. A slot beyond the cached
    // ones is sent to GL each time.
    if (slot < m_pointers.size() && std::exchange(m_pointers[slot], pointer) == pointer)
        return;
    glVertexAttribPointer(slot, size, type, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

void StateCache::ForgetBuffer(GLuint buffer)
{
    // GL unbinds a deleted buffer from this context's bindings, the arrays' ones among them.
    if (m_arrayBuffer == buffer)
        m_arrayBuffer = 0;
    if (m_elementBuffer == buffer)
        m_elementBuffer = 0;
    // Without this, a new buffer that gets the same name and layout would look as if it were
    // already pointed to, and the call would be skipped.
    for (AttributePointer& pointer : m_pointers) {
        if (pointer.buffer == buffer)
            pointer = {};
    }
}

void StateCache::SetColorWrite(bool enabled)
{
    if (enabled != m_colorWrite) {
        m_colorWrite = enabled;
        const GLboolean on = enabled ? GL_TRUE : GL_FALSE;
        glColorMask(on, on, on, on);
    }
}

void StateCache::SetClearColor(const std::array<float, 4>& color)
{
    if (color != m_clearColor) {
        m_clearColor = color;
        glClearColor(color[0], color[1], color[2], color[3]);
    }
}

bool StateCache::MatchesGl() const
{
    const auto integer = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    };
    const auto boolean = [](GLenum name) {
        // The colour mask fills four values and the depth mask one. The first is enough, since
        // `SetColorWrite` gives all four channels the same value.
        GLboolean values[4] = {};
        glGetBooleanv(name, values);
        return values[0] == GL_TRUE;
    };
    const auto rectangle = [](GLenum name) {
        std::array<GLint, 4> values = {};
        glGetIntegerv(name, values.data());
        return values;
    };
    const auto isEnabled = [](GLenum capability) { return glIsEnabled(capability) == GL_TRUE; };
    const auto isPointerTrue = [](GLuint slot, const AttributePointer& pointer) {
        GLint buffer = 0, size = 0, type = 0, stride = 0;
        void* offset = nullptr;
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribPointerv(slot, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        return pointer == AttributePointer{static_cast<GLuint>(buffer), size, static_cast<GLenum>(type), stride,
                                           reinterpret_cast<uintptr_t>(offset)};
    };
    bool arePointersTrue = true;
    for (GLuint slot = 0; slot < m_pointers.size(); ++slot)
        arePointersTrue = arePointersTrue && (m_pointers[slot].size == 0 || isPointerTrue(slot, m_pointers[slot]));
    // A program that was deleted while in use stays so: the cache knows none then.
    const bool isProgramTrue = m_program == 0 || static_cast<GLuint>(integer(GL_CURRENT_PROGRAM)) == m_program;
    // Compares only whether the test is on, not its level. During a stencil write, and until the
    // next draw state, nothing is compared.
    const bool isStencilTrue = m_stencil == UnknownStencil || isEnabled(GL_STENCIL_TEST) == (m_stencil != 0);
    const bool isViewportTrue = m_viewport[0] < 0 || rectangle(GL_VIEWPORT) == m_viewport;
    const bool isScissorTrue = m_scissor[0] < 0 || rectangle(GL_SCISSOR_BOX) == m_scissor;
    // The texture binding is read for the active unit alone, because asking about another would
    // mean changing the active unit.
    return integer(GL_ACTIVE_TEXTURE) == static_cast<GLint>(GL_TEXTURE0 + m_activeUnit) &&
           static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D)) == m_textures[m_activeUnit] && isProgramTrue &&
           static_cast<GLuint>(integer(GL_ARRAY_BUFFER_BINDING)) == m_arrayBuffer &&
           static_cast<GLuint>(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING)) == m_elementBuffer &&
           static_cast<GLuint>(integer(GL_FRAMEBUFFER_BINDING)) == m_framebuffer &&
           isEnabled(GL_DEPTH_TEST) == (m_draw.depthTest != DrawState::NoDepthTest) &&
           boolean(GL_DEPTH_WRITEMASK) == m_draw.depthWrite &&
           isEnabled(GL_CULL_FACE) == (m_draw.cullFace != GL_NONE) && isStencilTrue &&
           boolean(GL_COLOR_WRITEMASK) == m_colorWrite && isViewportTrue && isScissorTrue && arePointersTrue;
}

} // namespace lumora::zandel::gles20
