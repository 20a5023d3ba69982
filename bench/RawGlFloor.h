#pragma once

#include <GLES2/gl2.h>

#include <vector>

namespace lumora::bench {

/// The least that GL can do to draw a grid of textured quads: one static buffer of vertices and one of indices, a
/// program that only samples, the engine's blending. It draws into whatever framebuffer is bound, and leaves the GL
/// state as it found it, so that the engine's state cache stays true. Render thread, with the context current.
class RawGlFloor {
public:
    struct Quad {
        float x, y, width, height;
    };

    /// The quads in pixels of a surface of that size, with a texture of one white texel. False without GL.
    bool Create(const std::vector<Quad>& quads, int surfaceWidth, int surfaceHeight, int textureSide);
    ~RawGlFloor();

    /// Clears the surface and draws every quad, as one frame of the engine does.
    void DrawFrame();

private:
    GLuint m_program = 0;
    GLuint m_vertices = 0;
    GLuint m_indices = 0;
    GLuint m_texture = 0;
    GLsizei m_indexCount = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace lumora::bench
