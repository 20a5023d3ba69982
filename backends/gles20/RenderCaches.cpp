// The policies through which sprites draw while the setting "EnableMaterialSystem" is false. The engine gives a node's
// policy nothing but its render cache, so the texture and the colour are read from the node itself.

#include "RenderCaches.h"

#include "Classes.h"
#include "GlesDevice.h"

#include <lumora/render/sprites/RenderObject.h>
#include <lumora/render/sprites/ShaderPolicy.h>
#include <lumora/render/sprites/Sprite.h>

namespace lumora::zandel::gles20 {
namespace {

GlesTexture* GetDiffuseTexture(const RenderableNode& node)
{
    const MaterialProperty& material = node.MaterialInstance;
    return GlesTexture::Find(material.GetTexture(material.GetStandardBlocks().DiffuseMap));
}

/// Draws the vertex data of a sprite's or a nine-patch sprite's cache with the node's texture, in the node's world
/// transform and opacity.
class SpritePolicy final : public ShaderPolicy {
public:
    void Draw(GraphicsDevice& device, TransformNode* node, RenderObject* object) override
    {
        GlesDevice* gles = GlesDevice::Find(device);
        auto* cache = dynamic_cast<SpriteRenderObject*>(object);
        auto* renderable = dynamic_cast<RenderableNode*>(node);
        if (!gles || !cache || !renderable || !cache->Item || !cache->Item->Vertices)
            return;

        const VertexData& data = *cache->Item->Vertices;
        CachedShape shape{.positions = {data.Positions.begin(), data.Positions.GetCount()},
                          .uvs = {data.UVs.begin(), data.UVs.GetCount()},
                          .indices = {},
                          .color = cache->Color,
                          .texture = GetDiffuseTexture(*renderable)};
        if (data.Primitive == PrimitiveKind::IndexedTriangles)
            shape.indices = {data.Indices.begin(), data.Indices.GetCount()};
        else if (data.Primitive != PrimitiveKind::Fan)
            return;
        if (const auto* sprite = dynamic_cast<const Sprite*>(renderable)) {
            const Color diffuse = sprite->DiffuseColor.GetValue();
            shape.color = {shape.color.red * diffuse.red, shape.color.green * diffuse.green,
                           shape.color.blue * diffuse.blue, shape.color.alpha * diffuse.alpha};
        }
        shape.color.alpha *= renderable->GetOpacity();
        gles->DrawRenderCache(shape, renderable->GetWorldMatrix());
    }
};

class GlesShaderPolicyManager final : public ShaderPolicyManager {
public:
    Ref<ShaderPolicy> GetShaderPolicy(ShaderPolicyType::Enum type) override
    {
        // Text draws its glyphs through their materials whichever way the setting reads, so it has no policy.
        return type == ShaderPolicyType::Sprite ? m_sprite : nullptr;
    }

private:
    Ref<ShaderPolicy> m_sprite = new SpritePolicy;
};

} // namespace

void RegisterRenderCaches(ClassFactory& factory)
{
    backend::AddClass<GlesShaderPolicyManager>(factory, u"ShaderPolicyManager");
}

void GlesDevice::DrawRenderCache(const CachedShape& shape, const Matrix4& world)
{
    if (GetRenderMode() == RenderMode::ShadowMap)
        return;
    NoticeNewScene();
    DrawState state{.stencilLevel = m_maskLevel};
    if (IsDepthTestEnabled()) {
        state.depthTest = DrawState::DepthLessOrEqual;
        state.depthWrite = IsDepthWriteEnabled();
    }
    // The first matrix applies first.
    const Matrix4 toClip = Matrix4Multiply(Matrix4Multiply(world, GetViewMatrix()), GetProjectionMatrix());
    m_renderer.DrawCache(shape, GetPlacement(GetViewport()), toClip, state, IsBlendingEnabled());
}

} // namespace lumora::zandel::gles20
