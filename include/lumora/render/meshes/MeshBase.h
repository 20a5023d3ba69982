#pragma once

#include <lumora/render/sprites/RenderableNode.h>
#include <lumora/scene/properties/ListProperty.h>

namespace lumora::zandel {

class SkeletalMesh;
class StaticMesh;

struct MeshType {
    enum Enum : uint32_t { Static = 0, Skeletal = 1 };
};

/// Indexed geometry, which any number of mesh instances share through `Ref`. Render thread only.
///
/// The engine keeps the lists and draws nothing: a back-end registers subclasses of `StaticMesh` and `SkeletalMesh`
/// under those names, which override `InternalInit` and `Draw`. The lists are as content or the host gave them, so the
/// back-end checks their lengths, and every index, before it follows one. A host makes meshes through the factory:
///
///     const auto mesh = ClassFactory::Instance()->Create<StaticMesh>(StaticMesh::s_ClassNameHash);
///     mesh->Vertices = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
///     mesh->Indices = {0, 1, 2};
///     mesh->RecalculateAABounds();
class ZANDEL_API MeshBase : public Referenced, public ITraceable {
public:
    MeshBase& operator=(const MeshBase&) = delete;
    ~MeshBase() override;

    virtual bool Save(Serializer& writer);
    virtual bool Load(Deserializer& reader);
    /// Here it only calls `Init`.
    virtual void Draw(GraphicsDevice& device, MaterialProperty& material, const DrawParams& params);
    virtual MeshType::Enum GetType() const = 0;
    /// The name hash of the class as which the mesh is stored.
    virtual uint32_t GetSerializeType() const = 0;
    /// The two corners of the mesh's own box, transformed. After a rotation they are neither sorted nor enclose it.
    virtual AABounds GetAABounds(const Matrix4& transform) const;
    void Emit(MemoryTracer* tracer) override;

    /// Calls `InternalInit` unless that has succeeded before, and answers whether it has now.
    bool Init();
    bool IsInitialized() const { return m_initialized; }
    /// Loading does this; call it after changing `Vertices`. Without vertices the box is inside out.
    void RecalculateAABounds();

    uint32_t GetID() const { return ID; }
    /// Null for a mesh of the other type.
    StaticMesh* GetStaticMesh();
    const StaticMesh* GetStaticMesh() const;
    SkeletalMesh* GetSkeletalMesh();
    const SkeletalMesh* GetSkeletalMesh() const;

    ExtendedProperty<unsigned int> ID;
    ListProperty<Vector3> Vertices;
    ListProperty<Vector3> Normals;
    ListProperty<Vector2> TextureCoords;
    ListProperty<Vector4> Tangents;
    ListProperty<unsigned short> Indices;
    /// How many sets of coordinates `TextureCoords` holds.
    ExtendedProperty<unsigned int> UVSetCount{1};
    using Properties =
        PropertyTable<PropertyRow<zandelNodeHashValue::ID, &MeshBase::ID>,
                      PropertyRow<"Vertices"_id, &MeshBase::Vertices>, PropertyRow<"Normals"_id, &MeshBase::Normals>,
                      PropertyRow<"TextureCoords"_id, &MeshBase::TextureCoords>,
                      PropertyRow<"Tangents"_id, &MeshBase::Tangents>, PropertyRow<"Indices"_id, &MeshBase::Indices>,
                      PropertyRow<"UVSetCount"_id, &MeshBase::UVSetCount>>;

protected:
    MeshBase();
    MeshBase(const MeshBase& other);

    /// Makes the mesh ready to be drawn.
    virtual bool InternalInit() { return true; }
    virtual bool InternalSave(Serializer& writer);
    virtual bool InternalLoad(Deserializer& reader);

    PropertyList m_properties;

private:
    void RegisterMeshProperties();

    bool m_initialized = false;
    AABounds m_bounds;
};

} // namespace lumora::zandel
