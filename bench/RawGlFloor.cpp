/*
 * Draws a fixed list of textured quads with one indexed draw call, as a lower bound to hold the
 * engine's frames against. Create builds the program, the static buffers and a white texture once;
 * DrawFrame then only sets state, clears, draws and waits for GL. Both run inside a KeptState,
 * which reads the GL state on entry and writes it back on exit, because the engine shares the
 * context and may rely on what it set last. The context must be current for every call, the
 * destructor included.
 */
#include "RawGlFloor.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumora::bench {
namespace {

// Positions arrive in clip space already. The buffer supplies two components, and GL fills in z =
// 0 and w = 1.
constexpr const char* VertexShader = "attribute vec4 position;\n"
                                     "attribute vec2 uv;\n"
                                     "varying vec2 v_uv;\n"
                                     "void main() { v_uv = uv; gl_Position = position; }\n";
constexpr const char* FragmentShader = "precision mediump float;\n"
                                       "uniform sampler2D image;\n"
                                       "varying vec2 v_uv;\n"
                                       "void main() { gl_FragColor = texture2D(image, v_uv); }\n";
// These also index KeptState's array of two pointers, so they have to stay 0 and 1 unless that
// array changes.
constexpr GLuint PositionSlot = 0, UVSlot = 1;
// Two for the position and two for the texture coordinates. The stride, 16 bytes, and the vertex
// count in Create both follow from it.
constexpr int FloatsPerVertex = 4;

// Does not query the compile status: a shader that failed to compile makes the link fail, and
// Create checks that.
GLuint Compile(GLenum kind, const char* text)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

/// The state that a floor frame changes, put back when it ends.
class KeptState {
public:
    // A state that DrawFrame or Create newly changes needs a read here and a matching write in the
    // destructor.
    KeptState()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &m_elementBuffer);
        // Texture bindings belong to a unit, so the active unit is read before switching to unit
        // 0, whose binding is read next. Unit 0 stays active afterwards, and Create relies on this
        // when it binds its texture.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeUnit);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_texture);
        glGetIntegerv(GL_VIEWPORT, m_viewport.data());
        glGetIntegerv(GL_SCISSOR_BOX, m_scissor.data());
        glGetIntegerv(GL_BLEND_SRC_RGB, &m_blend[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &m_blend[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &m_blend[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &m_blend[3]);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &m_depthWrite);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, m_clearColor.data());
        for (std::size_t i = 0; i < std::size(Switches); ++i)
            m_switches[i] = glIsEnabled(Switches[i]);
        for (GLuint slot : {PositionSlot, UVSlot}) {
            Pointer& pointer = m_pointers[slot];
            glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &pointer.enabled);
            glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_SIZE, &pointer.size);
            glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_TYPE, &pointer.type);
            glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &pointer.normalized);
            glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &pointer.stride);
            glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &pointer.buffer);
            glGetVertexAttribPointerv(slot, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer.offset);
        }
    }

    ~KeptState()
    {
        for (GLuint slot : {PositionSlot, UVSlot}) {
            const Pointer& pointer = m_pointers[slot];
            // glVertexAttribPointer records whichever array buffer is bound at that moment, so the
            // slot's own buffer is bound first. This disturbs the general binding, which is why
            // that one is put back after the loop.
            glBindBuffer(GL_ARRAY_BUFFER, GLuint(pointer.buffer));
            glVertexAttribPointer(slot, pointer.size, GLenum(pointer.type), GLboolean(pointer.normalized),
                                  pointer.stride, pointer.offset);
            pointer.enabled ? glEnableVertexAttribArray(slot) : glDisableVertexAttribArray(slot);
        }
        for (std::size_t i = 0; i < std::size(Switches); ++i)
            m_switches[i] ? glEnable(Switches[i]) : glDisable(Switches[i]);
        glClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
        glDepthMask(m_depthWrite);
        glBlendFuncSeparate(GLenum(m_blend[0]), GLenum(m_blend[1]), GLenum(m_blend[2]), GLenum(m_blend[3]));
        glScissor(m_scissor[0], m_scissor[1], m_scissor[2], m_scissor[3]);
        glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
        // Has to come before the active unit is restored, since the saved binding is that of unit
        // 0.
        glBindTexture(GL_TEXTURE_2D, GLuint(m_texture));
        glActiveTexture(GLenum(m_activeUnit));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(m_elementBuffer));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(m_arrayBuffer));
        glUseProgram(GLuint(m_program));
    }

private:
    static constexpr GLenum Switches[] = {GL_BLEND, GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE};

    // One attribute slot as GL describes it. The defaults are GL's own initial values.
    struct Pointer {
        GLint enabled = 0, size = 4, type = GL_FLOAT, normalized = 0, stride = 0, buffer = 0;
        void* offset = nullptr;
    };

    GLint m_program = 0, m_arrayBuffer = 0, m_elementBuffer = 0, m_activeUnit = GL_TEXTURE0, m_texture = 0;
    std::array<GLint, 4> m_viewport = {}, m_scissor = {}, m_blend = {};
    GLboolean m_depthWrite = GL_FALSE;
    std::array<GLfloat, 4> m_clearColor = {};
    std::array<GLboolean, std::size(Switches)> m_switches = {};
    std::array<Pointer, 2> m_pointers;
};

} // namespace

bool RawGlFloor::Create(const std::vector<Quad>& quads, int surfaceWidth, int surfaceHeight, int textureSide)
{
    // Restores the state on each way out, also when the link fails.
    const KeptState kept;
    m_width = surfaceWidth;
    m_height = surfaceHeight;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, VertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, FragmentShader);
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    // Locations take effect at the next link, so they are bound before it.
    glBindAttribLocation(m_program, PositionSlot, "position");
    glBindAttribLocation(m_program, UVSlot, "uv");
    glLinkProgram(m_program);
    // Only marks the shaders for deletion; GL keeps them while they are attached to the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (!linked)
        return false;
    glUseProgram(m_program);
    // Needs the program to be current. The value is stored in the program, so DrawFrame just has
    // to bind the texture to unit 0.
    glUniform1i(glGetUniformLocation(m_program, "image"), 0);

    // Clip space, rows from the top as the engine places them: x, y, u, v.
    std::vector<float> vertices;
    std::vector<unsigned short> indices;
    for (const Quad& quad : quads) {
        // Maps pixels to the range from -1 to 1 and flips y. On 800 × 480, a quad of 8 × 6 at
        // (184, 6) gets left -0.54, right -0.52, top 0.975 and bottom 0.95.
        const float left = 2.0f * quad.x / m_width - 1.0f, right = 2.0f * (quad.x + quad.width) / m_width - 1.0f;
        const float top = 1.0f - 2.0f * quad.y / m_height, bottom = 1.0f - 2.0f * (quad.y + quad.height) / m_height;
        // Sixteen bits reach 65,536 vertices, or 16,384 quads. Ten thousand quads use indices up
        // to 39,999.
        const auto first = static_cast<unsigned short>(vertices.size() / FloatsPerVertex);
        // Corners run clockwise from the top left, and the two triangles share the diagonal from
        // there: the second quad, with first = 4, gives 4, 5, 6 and 4, 6, 7.
        vertices.insert(vertices.end(), {left, top, 0, 0, right, top, 1, 0, right, bottom, 1, 1, left, bottom, 0, 1});
        indices.insert(indices.end(),
                       {first, static_cast<unsigned short>(first + 1), static_cast<unsigned short>(first + 2), first,
                        static_cast<unsigned short>(first + 2), static_cast<unsigned short>(first + 3)});
    }
    m_indexCount = static_cast<GLsizei>(indices.size());
    glGenBuffers(1, &m_vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
    // Uploaded once, so a floor frame sends no vertex data.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m_indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned short)), indices.data(),
                 GL_STATIC_DRAW);

    const std::vector<uint32_t> white(std::size_t(textureSide) * textureSide, UINT32_MAX);
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // The texture has a single level. GL's default minifying filter expects mipmaps and would
    // leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureSide, textureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    // GL keeps an error until it is read, so this covers the buffers and the texture, but also an
    // error left over from before the call.
    return glGetError() == GL_NO_ERROR;
}

RawGlFloor::~RawGlFloor()
{
    // GL ignores the name zero in these calls.
    glDeleteTextures(1, &m_texture);
    glDeleteBuffers(1, &m_indices);
    glDeleteBuffers(1, &m_vertices);
    glDeleteProgram(m_program);
}

void RawGlFloor::DrawFrame()
{
    // Saving and restoring happen inside the call, so a caller that times DrawFrame measures them
    // as well.
    const KeptState kept;
    glViewport(0, 0, m_width, m_height);
    // Scissoring would confine the clear below to its box, and a depth mask that is off would keep
    // the depth buffer from being cleared. Both are therefore set before glClear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glEnable(GL_BLEND);
    // Blending for premultiplied colour: opaque white replaces what lies under it, yet the blend
    // is still carried out. The call sets the colour and alpha factors together, so KeptState
    // holds all four.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices);
    constexpr GLsizei Stride = FloatsPerVertex * sizeof(float);
    // With an array buffer bound, the last argument is a byte offset: positions start at 0 and
    // texture coordinates at 8.
    glVertexAttribPointer(PositionSlot, 2, GL_FLOAT, GL_FALSE, Stride, nullptr);
    glVertexAttribPointer(UVSlot, 2, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(PositionSlot);
    glEnableVertexAttribArray(UVSlot);
    glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, nullptr);
    // Waits until the quads are drawn, so that the caller's clock covers the drawing and not just
    // the issuing of commands. The state is restored after this.
    glFinish();
}

} // namespace lumora::bench
