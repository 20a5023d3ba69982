/*
 * Draws plain and nine-patch sprites by turning their vertices into a `Geometry` and handing it to
 * `Submit` with the node's own material. Both classes first run `Node::Draw`, then let a render
 * cache replace the draw, and only then build geometry. Each geometry carries a version that tells
 * whether it differs from the last one: the plain sprite gets it by comparing contents, the
 * nine-patch by watching its mesh's shape and a layout hook. Where a node is queued for both
 * passes, the plain sprite draws in the transparent one alone, while the nine-patch splits its
 * indices between the two.
 */
#include "Classes.h"
#include "Submit.h"

#include <lumora/foundation/core/Prefetch.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/render/sprites/ShaderPolicy.h>
#include <lumora/render/sprites/Sprite.h>

namespace lumora::zandel::backend {
namespace {

Geometry MakeGeometry(const SpriteVertexList& vertices, const SizeT<int>& size)
{
    Geometry geometry;
    geometry.streams[Attribute::Position] = vertices.Positions;
    geometry.streams[Attribute::UV0] = vertices.UVs;
    geometry.streams[Attribute::Normal] = vertices.Normals;
    // The frame starts at the node's origin and spans its size, whatever the vertices cover.
    geometry.frame = {0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};
    return geometry;
}

/// While the material system is off, a back-end's shader policy draws the node's render cache in place of its material,
/// once. False when the node has no cache or no policy to draw it.
bool DrawRenderCache(RenderableNode& node, GraphicsDevice& device, DrawPass::Enum pass)
{
    ShaderPolicy* policy = node.GetShaderPolicy();
    if (!policy || !node.GetRenderObject())
        return false;
    // A node queued for both passes is drawn in the transparent one alone. In the opaque pass the
    // result is still true, so that the caller does not fall back to the material.
    if (pass == DrawPass::Transparent || node.GetDrawPasses() != DrawPass::Both)
        policy->Draw(device, &node, node.GetRenderObject());
    return true;
}

/// `Vertices` is its user's to change in place.
uint64_t GetVersion(DrawnCopy& drawn, const SpriteVertexList& vertices, const SizeT<int>& size)
{
    // Positions, UVs, normals and size all count, so a change to any of them, even in place, is
    // noticed without a notification. A new input to the geometry has to be added here as well.
    return drawn.GetVersion({DrawnCopy::Bytes(vertices.Positions.begin(), vertices.Positions.GetCount()),
                             DrawnCopy::Bytes(vertices.UVs.begin(), vertices.UVs.GetCount()),
                             DrawnCopy::Bytes(vertices.Normals.begin(), vertices.Normals.GetCount()),
                             DrawnCopy::Bytes(&size, 1)});
}

class BackendSprite final : public Sprite {
public:
    Ref<Node> Clone() const override { return new BackendSprite(*this); }

    void Draw(GraphicsDevice& device, const DrawParams& params, DrawPass::Enum pass) override
    {
        Node::Draw(device, params, pass);
        if (DrawRenderCache(*this, device, pass))
            return;
        // An anti-aliased sprite is queued twice, and its edges need blending.
        if (pass == DrawPass::Transparent || GetDrawPasses() != DrawPass::Both) {
            Geometry geometry = MakeGeometry(Vertices, Size.GetValue());
            geometry.version = GetVersion(m_drawn, Vertices, Size.GetValue());
            Submit(device, geometry, MaterialInstance, params);
        }
    }

protected:
    void PrefetchDraw(PrefetchStage stage) const override
    {
        Sprite::PrefetchDraw(stage);
        // `Draw` reads `m_drawn` for the version, so it is fetched along with the other members.
        if (stage == PrefetchStage::Members)
            Prefetch(&m_drawn, sizeof(m_drawn));
    }

private:
    DrawnCopy m_drawn;
};

class BackendNinePatchSprite final : public NinePatchSprite {
public:
    Ref<Node> Clone() const override { return new BackendNinePatchSprite(*this); }

    void Draw(GraphicsDevice& device, const DrawParams& params, DrawPass::Enum pass) override
    {
        Node::Draw(device, params, pass);
        if (DrawRenderCache(*this, device, pass))
            return;
        Geometry geometry = MakeGeometry(GetVertices(), GetSize());
        // The vertices are shared between triangles, so this mesh needs its indices, unlike the
        // plain sprite's.
        geometry.topology = Topology::Indexed;
        geometry.indices = GetIndicesOf(pass);
        // Comes after the frame is set, because the frame is part of the shape that is compared.
        geometry.version = GetVersion(geometry, pass);
        Submit(device, geometry, MaterialInstance, params);
    }

protected:
    void OnGeometryChanged() override
    {
        NinePatchSprite::OnGeometryChanged();
        m_version.Change();
    }

private:
    std::span<const unsigned short> GetIndicesOf(DrawPass::Enum pass) const
    {
        const std::span<const unsigned short> all(GetIndices().begin(), GetIndices().GetCount());
        if (GetDrawPasses() != DrawPass::Both)
            return all;
        // Transparent indices come first and the opaque ones follow: of 54 indices with 48
        // transparent, the transparent pass takes the first 48 and the other the last 6. The clamp
        // keeps both cuts within the span, where a larger count would be undefined behaviour.
        const size_t split = std::min<size_t>(GetTransparentIndexCount(), all.size());
        return pass == DrawPass::Transparent ? all.first(split) : all.subspan(split);
    }

    /// Its mesh is its own, and changes with each layout; a new one that fits the old storage is told by the hook.
    uint64_t GetVersion(const Geometry& geometry, DrawPass::Enum pass)
    {
        const Shape shape = {GetVertices().Positions.begin(), GetVertices().GetCount(),   GetIndices().begin(),
                             GetIndices().GetCount(),         GetTransparentIndexCount(), geometry.frame};
        if (shape != m_shape) {
            m_shape = shape;
            m_version.Change();
        }
        // The passes draw different indices of one mesh, so each has its own slot, and alternating
        // between them does not look like a change.
        return m_version.Get(pass == DrawPass::Transparent ? 0 : 1);
    }

    // Compares addresses and counts, not contents, which keeps the check cheap. New values written
    // to the same storage leave it equal; `OnGeometryChanged` covers that case.
    struct Shape {
        const void* vertices = nullptr;
        size_t vertexCount = 0;
        const void* indices = nullptr;
        size_t indexCount = 0;
        size_t transparentIndexCount = 0;
        Rectangle frame;
        bool operator==(const Shape&) const = default;
    };

    Shape m_shape;
    GeometryVersion m_version;
};

} // namespace

void RegisterSprites(ClassFactory& factory)
{
    // The classes are registered under the names of the engine's own sprites.
    AddClass<BackendSprite>(factory, u"Sprite");
    AddClass<BackendNinePatchSprite>(factory, u"NinePatchSprite");
}

} // namespace lumora::zandel::backend
