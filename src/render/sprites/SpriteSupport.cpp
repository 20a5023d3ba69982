/*
 * Carries sprite nodes from stored content to something that can be drawn. Older content is read
 * through `LoadLegacyProperty`, on which `LoadLegacyTexture` builds to give the node a material.
 * For drawing, `CreateSpriteRenderObject` links an object, an item and vertex data, and
 * `FillSpriteRenderObject` then writes into them without checking, so the two belong together in
 * that order.
 */
#include "render/sprites/SpriteSupport.h"

#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/scene/content/Host.h>

namespace lumora::zandel {

void HideIfTextureIsMissing(RenderableNode& node)
{
    if (HasDiffuseMap(node.MaterialInstance) && !GetDiffuseMap(node.MaterialInstance) && GetHostInterface())
        node.SetVisible(false);
}

void ApplyUVTransform(MaterialProperty& material, const Matrix3& transform)
{
    const MaterialSlot<Matrix3> slot = material.GetStandardBlocks().UVTransform;
    // A material that holds no value for the slot is left alone.
    if (const Matrix3* held = material.GetValue(slot); held && !(*held == transform))
        material.SetGlobal(slot, transform);
}

bool LoadLegacyProperty(Deserializer& reader, uint32_t id, IPropertySerialize& property)
{
    ChildNodes stored(reader, zandelNodeHashValue::Property);
    while (stored.Next()) {
        uint32_t storedId;
        if (!reader.ReadAttribute(zandelNodeHashValue::Name, storedId))
            return false;
        if (storedId == id) {
            property.Load(reader);
            return true;
        }
    }
    // Not finding the property counts as success, and `property` keeps the value it came with.
    return !stored.WasTooDeep();
}

bool LoadLegacyTexture(Deserializer& reader, MaterialProperty& material)
{
    ExtendedProperty<unsigned int> textureID;
    // The order matters: the material is bound before the texture ID is set in it.
    if (!LoadLegacyProperty(reader, "DiffuseMap"_id, textureID) || !material.SetMaterial(BuiltInMaterial::Texture) ||
        !material.SetTextureID(material.GetStandardBlocks().DiffuseMap, textureID))
        return false;

    material.ReloadTexture("DiffuseMap"_id);
    return true;
}

Ref<RenderObject> CreateSpriteRenderObject(PrimitiveKind::Enum primitive)
{
    ClassFactory& factory = *ClassFactory::Instance();
    const auto object = factory.Create<SpriteRenderObject>(SpriteRenderObject::s_ClassNameHash);
    const auto vertexData = factory.Create<VertexData>(VertexData::s_ClassNameHash);
    if (!object || !vertexData)
        return nullptr;

    vertexData->Primitive = primitive;
    object->Item = new RenderItem;
    object->Item->Vertices = vertexData;
    return object;
}

void FillSpriteRenderObject(RenderObject& object, const SpriteVertexList& vertices, const List<unsigned short>& indices)
{
    // The cast and both dereferences rely on the links made at creation. Normals are not copied,
    // and a call without indices clears the earlier ones.
    VertexData& data = *static_cast<SpriteRenderObject&>(object).Item->Vertices;
    data.Positions = vertices.Positions;
    data.UVs = vertices.UVs;
    data.Indices = indices;
}

} // namespace lumora::zandel
