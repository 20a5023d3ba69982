#pragma once

#include <lumora/render/sprites/RenderableNode.h>
#include <lumora/render/sprites/SpriteVertexList.h>
#include <lumora/render/textures/Texture.h>

/// What sprites and nine-patch sprites have in common.
namespace lumora::zandel {

inline constexpr Vector3 SpriteNormal{0.0f, 0.0f, 1.0f};

inline Texture* GetDiffuseMap(const MaterialProperty& material)
{
    return material.GetTexture(material.GetStandardBlocks().DiffuseMap);
}

inline bool HasDiffuseMap(const MaterialProperty& material)
{
    return material.HasTexture(material.GetStandardBlocks().DiffuseMap);
}

/// Stores a new matrix only: the same one again would count as a change and make the node write its lighting anew.
void ApplyUVTransform(MaterialProperty& material, const Matrix3& transform);

/// Hands the texture's coordinate transform, or its having none, to the material.
inline void ApplyUVTransform(MaterialProperty& material)
{
    const StandardBlocks& blocks = material.GetStandardBlocks();
    const Texture* texture = material.GetTexture(blocks.DiffuseMap);
    const Matrix3* transform = texture ? texture->GetUVTransform() : nullptr;
    material.SetSwitch(blocks.UVTransformEnabler, transform != nullptr);
    if (transform) [[unlikely]]
        ApplyUVTransform(material, *transform);
}

inline Vector3 GetScaledLayoutSize(const SizeT<int>& size, const Vector3& scale)
{
    return {size.width * scale.x, size.height * scale.y, 1.0f};
}

/// Hides a node whose texture ID names no texture. An authoring tool has to see it all the same.
void HideIfTextureIsMissing(RenderableNode& node);

/// Reads a stored property that is no longer registered, if it is there. False when the stored properties are damaged.
bool LoadLegacyProperty(Deserializer& reader, uint32_t id, IPropertySerialize& property);
/// For content from before there were materials: binds the built-in one, with the texture that the node names.
bool LoadLegacyTexture(Deserializer& reader, MaterialProperty& material);

/// Empty when the factory lacks one of the classes.
Ref<RenderObject> CreateSpriteRenderObject(PrimitiveKind::Enum primitive);
/// Copies the geometry into an object that `CreateSpriteRenderObject` made.
void FillSpriteRenderObject(RenderObject& object, const SpriteVertexList& vertices,
                            const List<unsigned short>& indices = {});

} // namespace lumora::zandel
