#include "Classes.h"
#include "Submit.h"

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
    if (pass == DrawPass::Transparent || node.GetDrawPasses() != DrawPass::Both)
        policy->Draw(device, &node, node.GetRenderObject());
    return true;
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
        if (pass == DrawPass::Transparent || GetDrawPasses() != DrawPass::Both)
            Submit(device, MakeGeometry(Vertices, Size.GetValue()), MaterialInstance, params);
    }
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
        geometry.topology = Topology::Indexed;
        geometry.indices = GetIndicesOf(pass);
        Submit(device, geometry, MaterialInstance, params);
    }

private:
    std::span<const unsigned short> GetIndicesOf(DrawPass::Enum pass) const
    {
        const std::span<const unsigned short> all(GetIndices().begin(), GetIndices().GetCount());
        if (GetDrawPasses() != DrawPass::Both)
            return all;
        const size_t split = std::min<size_t>(GetTransparentIndexCount(), all.size());
        return pass == DrawPass::Transparent ? all.first(split) : all.subspan(split);
    }
};

} // namespace

void RegisterSprites(ClassFactory& factory)
{
    AddClass<BackendSprite>(factory, u"Sprite");
    AddClass<BackendNinePatchSprite>(factory, u"NinePatchSprite");
}

} // namespace lumora::zandel::backend
