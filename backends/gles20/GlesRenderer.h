#pragma once

#include "FlatShape.h"
#include "GlesProgram.h"
#include "GlesTexture.h"

#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/render/effects/Mask.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace lumora::zandel::gles20 {

struct CachedShape;

/// Where a draw lands on the surface that is drawn into, in GL's terms: rows from the bottom.
struct Placement {
    backend::ViewportMapping mapping;
    int surfaceHeight;
    bool operator==(const Placement&) const = default;
};

/// Turns geometry and a material instance into a GL draw: program, uniforms, textures, vertices. A batch of draws keeps
/// its vertices and indices on the GPU, and sends again only what changed since the frame before. Its storage only
/// grows, and a steady frame makes no GL object and allocates nothing. Render thread only.
class GlesRenderer {
public:
    /// Draws in that context, which is current, until `Release`.
    bool Create(GlContext& context, const GlLimits& limits);
    void Release();

    /// The instance holds its configuration. The draw may wait to join the next ones, until `Flush`.
    void Draw(const backend::Geometry& geometry, MaterialProperty& material, const Placement& placement,
              const Matrix4& toClip, const DrawState& state, FragmentControl control);
    /// Issues the draws that wait to be joined. Whatever else changes GL state calls it first.
    void Flush();
    /// The next batches belong to the next frame, and are matched with those that came in their place in this one.
    void EndFrame() { m_retainedUsed = 0; }
    /// Raises the stencil of the pixels that the mask covers from `level` to the next, or, with a null mask, lowers all
    /// pixels at `level` back to the one below.
    void DrawStencil(const Mask* mask, const Placement& placement, const Matrix4& toClip, uint8_t level);
    /// In the state that is set, blended over what is there.
    void DrawLine(const Vector3& start, const Vector3& end, const Color& color, float width, const Placement& placement,
                  const Matrix4& toClip);
    /// A node's render cache, with the built-in program; `blend` as for a material's draw.
    void DrawCache(const CachedShape& shape, const Placement& placement, const Matrix4& toClip, const DrawState& state,
                   bool blend);

private:
    /// Where a built-in program reads an attribute.
    using AttributeSlot = std::pair<GLuint, const char*>;

    /// Zero when it does not link.
    static GLuint BuildProgram(const char* vertexText, const char* fragmentText,
                               std::initializer_list<AttributeSlot> attributes = {{0, "position"}});
    bool CreateCacheProgram();

    /// A copy of the pixels of a draw, in a texture that only grows.
    struct PixelCopy {
        GLuint texture = 0;
        int width = 0;
        int height = 0;
    };

    /// What a texture unit samples, for telling whether two draws sample alike.
    struct UnitUse {
        const void* texture = nullptr;
        SamplingState sampling;
        bool operator==(const UnitUse&) const = default;
    };

    static constexpr size_t TransformValues = TransformColumns * 4;
    using Columns = std::array<float, TransformValues>;

    /// Where a program reads each number of a vertex: the same layout gives the same bytes for the same geometry.
    struct Layout {
        std::array<int, backend::Attribute::Count> slots = {};
        int transformSlot = -1;
        PreTransform::Enum preTransform = PreTransform::None;
        unsigned attributeCount = 0;
        bool operator==(const Layout&) const = default;
    };

    /// Elements from `first` up to `end`.
    struct Range {
        size_t first = SIZE_MAX;
        size_t end = 0;
        void Add(size_t from, size_t count)
        {
            first = std::min(first, from);
            end = std::max(end, from + count);
        }
    };

    /// A batch's vertices and indices as they were last sent, on the GPU and here, and the draws that made them.
    struct Retained {
        /// What one draw put there.
        struct Part {
            uint64_t version = backend::GeometryVersion::Unknown;
            size_t vertexCount = 0;
            size_t indexCount = 0;
            /// The transform that its vertices hold, as columns or, for a program whose positions are taken before,
            /// applied to their positions; unless `hasColumns` is false.
            Columns columns = {};
            bool hasColumns = false;
        };

        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        /// In elements.
        size_t vertexCapacity = 0;
        size_t indexCapacity = 0;
        Layout layout;
        std::vector<Part> parts;
        std::vector<float> vertices;
        std::vector<unsigned short> indices;
    };

    /// Draws that differ only in their transform, which comes with their vertices, waiting to be issued as one.
    struct Batch {
        GlesProgram* program = nullptr;
        std::array<UnitUse, StateCache::TextureUnits> units = {};
        DrawState state;
        FragmentControl control;
        Fit fit = {};
        RectangleT<int> bounds;
        size_t vertexCount = 0;
        size_t indexCount = 0;
        size_t drawCount = 0;
        Retained* retained = nullptr;
        /// A draw came at another place than in the batch before: those after it are written anew too.
        bool shifted = false;
        /// What was written, in floats and in indices.
        Range vertexChange;
        Range indexChange;
        /// The first draw's transform, written with its vertices only when another draw joins it.
        Columns firstColumns = {};
    };

    /// The draw's pixels and how clip space is fitted to them. False when it has none.
    bool FitPlacement(const Placement& placement, Fit& fit, RectangleT<int>& bounds);
    static bool ComputeFit(const Placement& placement, Fit& fit, RectangleT<int>& bounds);
    /// Sets the viewport and the scissor to the draw's pixels. False when it has none.
    bool Place(const Placement& placement, Fit& fit);
    /// What a sampler reads: a texture of the instance's with its wrap modes, which `gles` then names, or a built-in
    /// one.
    UnitUse ResolveUnit(const backend::SamplerUse& sampler, const unsigned char* values, GlesTexture*& gles,
                        float& premultiplied) const;
    /// What the program's samplers would read; false when a texture has to be made or changed first.
    bool ResolveUnits(const GlesProgram& program, const unsigned char* values,
                      std::array<UnitUse, StateCache::TextureUnits>& units, std::vector<float>& premultiplied) const;
    /// The batch whose place in the frame comes next, ready for the program's vertices.
    Retained& TakeRetained(const GlesProgram& program);
    void AppendToBatch(const GlesProgram& program, const backend::Geometry& geometry, const unsigned char* values,
                       uint64_t version);
    /// Writes a draw's transform into the batch's vertices, unless they hold it already.
    void WriteBatchColumns(const GlesProgram& program, size_t draw, size_t firstVertex, const Columns& columns);
    /// Sends what changed of a batch's vertices or indices, or all of them to a buffer that has to grow.
    void SendRetained(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t count,
                      size_t elementBytes, const Range& change);
    void DrawBatch(Batch& batch);
    static Columns ReadColumns(const GlesProgram& program, const unsigned char* values);
    void WriteAttributes(const GlesProgram& program, const backend::Geometry& geometry, float* target);
    static void WriteColumns(const GlesProgram& program, const Columns& columns, size_t count, float* target);
    /// A geometry's positions, four numbers each, as the program reads them: w is 1 where it does not read the
    /// vertex's.
    static void ReadPositions(const GlesProgram& program, const backend::Geometry& geometry,
                              std::vector<float>& positions);
    /// Writes those positions, taken by the transform, or as they are without one, as the program's vertex shader
    /// would take them.
    static void WritePositions(const GlesProgram& program, const Columns* columns, std::span<const float> positions,
                               float* target);
    /// Makes a draw's positions in the batch's vertices those that `columns` take them to, or, without, those of its
    /// geometry, unless they are already.
    void PlacePositions(Batch& batch, const GlesProgram& program, size_t draw, size_t firstVertex,
                        const Columns* columns, std::span<const float> positions);
    static bool IsPlaced(const Retained::Part& part, const Columns* columns)
    {
        return part.hasColumns == (columns != nullptr) && (!columns || part.columns == *columns);
    }
    void SetConstantColumns(const GlesProgram& program, const Columns& columns);
    bool BindTextures(const GlesProgram& program, const unsigned char* values, std::vector<float>& premultiplied);
    void SubmitVertices(const GlesProgram& program, const backend::Geometry& geometry, const unsigned char* values);
    void PointAttributes(const GlesProgram& program, size_t firstVertex);
    void SubmitTriangles(const GlesProgram& program, const backend::Geometry& geometry);
    /// The triangles of a geometry as indices from `base` on, appended; false when an index would not fit.
    static bool AppendTriangles(const backend::Geometry& geometry, size_t base, std::vector<unsigned short>& indices);
    void DrawQuads(const GlesProgram& program, size_t vertexCount);
    void DrawIndexed(std::span<const unsigned short> indices);
    /// Binds the plain program for a shape, and the vertices; false when the shape has no pixels.
    bool PreparePlainShape(std::span<const Vector3> points, const Placement& placement, const Matrix4& toClip);
    void Upload(GLenum target, const void* data, size_t size);
    /// A draw of one blend, which GL's blend functions give.
    void DrawOnce(const backend::Geometry& geometry, MaterialProperty& material, const Placement& placement,
                  const Matrix4& toClip, const DrawState& state, FragmentControl control);
    /// Draws alone into its cleared pixels, then composes them with a copy of what was there.
    void DrawOverlaid(const backend::Geometry& geometry, MaterialProperty& material, const Placement& placement,
                      const Matrix4& toClip, const DrawState& state, FragmentControl control);
    /// Copies the framebuffer's pixels in `bounds`, rows from the bottom, to the start of the copy's texture at `unit`.
    void CopyPixels(const RectangleT<int>& bounds, PixelCopy& copy, int unit);

    GlContext* m_context = nullptr;
    StateCache* m_state = nullptr;
    GlLimits m_limits;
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

    /// Composes an overlaid layer with what was below it.
    GLuint m_overlayProgram = 0;
    GLint m_overlayScale = -1;
    PixelCopy m_below;

    /// Draws the render caches of nodes while the material system is off.
    GLuint m_cacheProgram = 0;
    GLint m_cacheMatrix = -1;
    GLint m_cacheFit = -1;
    GLint m_cacheColor = -1;
    GLint m_cacheControl = -1;
    PixelCopy m_layer;

    backend::FlatShape m_flatShape;
    std::vector<float> m_vertices;
    std::vector<unsigned short> m_indices;
    /// The positions of a batch's first draw, and of the one being added.
    std::vector<float> m_firstPositions;
    std::vector<float> m_positions;
    /// Each unit's `TexelReading`.
    std::vector<float> m_premultiplied;
    Batch m_batch;
    /// The last placement fitted, as most draws of a frame share one.
    struct Fitted {
        Placement placement;
        Fit fit;
        RectangleT<int> bounds;
        bool hasPixels;
    };
    std::optional<Fitted> m_fitted;
    /// In the order in which the frame's batches come; a frame takes the first `m_retainedUsed`.
    std::vector<std::unique_ptr<Retained>> m_retained;
    size_t m_retainedUsed = 0;
};

} // namespace lumora::zandel::gles20
