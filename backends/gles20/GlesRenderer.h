#pragma once

#include "FlatShape.h"
#include "GlesProgram.h"
#include "GlesTexture.h"

#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/render/effects/Mask.h>

namespace lumora::zandel::gles20 {

/// Where a draw lands on the surface that is drawn into, in GL's terms: rows from the bottom.
struct Placement {
    ViewportMapping mapping;
    int surfaceHeight;
};

/// Turns geometry and a material instance into a GL draw: program, uniforms, textures, vertices. Its storage only grows
/// and it creates no GL object after `Create`, so a steady frame allocates nothing. Render thread only.
class GlesRenderer {
public:
    bool Create(StateCache& state, unsigned context, const UniformBudget& budget);
    void Release();

    /// The instance holds its configuration.
    void Draw(const Geometry& geometry, MaterialProperty& material, const Placement& placement, const Matrix4& toClip,
              const DrawState& state, FragmentControl control);
    /// Raises the stencil of the pixels that the mask covers from `level` to the next, or, with a null mask, lowers all
    /// pixels at `level` back to the one below.
    void DrawStencil(const Mask* mask, const Placement& placement, const Matrix4& toClip, uint8_t level);
    /// In the state that is set, blended over what is there.
    void DrawLine(const Vector3& start, const Vector3& end, const Color& color, float width, const Placement& placement,
                  const Matrix4& toClip);

private:
    /// Sets the viewport and the scissor to the draw's pixels. False when it has none.
    bool Place(const Placement& placement, Fit& fit);
    bool BindTextures(const GlesProgram& program, const unsigned char* values, std::vector<float>& premultiplied);
    void SubmitVertices(const GlesProgram& program, const Geometry& geometry);
    void PointAttributes(const GlesProgram& program, size_t firstVertex);
    void SubmitTriangles(const GlesProgram& program, const Geometry& geometry);
    void DrawQuads(const GlesProgram& program, size_t vertexCount);
    void DrawIndexed(std::span<const unsigned short> indices);
    /// Binds the plain program for a shape, and the vertices; false when the shape has no pixels.
    bool PreparePlainShape(std::span<const Vector3> points, const Placement& placement, const Matrix4& toClip);
    void Upload(GLenum target, const void* data, size_t size);

    StateCache* m_state = nullptr;
    unsigned m_context = 0;
    UniformBudget m_budget;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    size_t m_vertexCapacity = 0;
    size_t m_indexCapacity = 0;
    BuiltInTexture m_white;
    BuiltInTexture m_distribution;
    /// Draws shapes of one colour: the masks into the stencil, and the debug lines.
    GLuint m_plainProgram = 0;
    GLint m_plainMatrix = -1;
    GLint m_plainFit = -1;
    GLint m_plainColor = -1;

    FlatShape m_flatShape;
    std::vector<float> m_vertices;
    std::vector<unsigned short> m_indices;
    std::vector<float> m_premultiplied;
};

} // namespace lumora::zandel::gles20
