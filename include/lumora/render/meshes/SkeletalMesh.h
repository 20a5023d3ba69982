#pragma once

#include <lumora/render/meshes/MeshBase.h>
#include <lumora/render/meshes/Skeleton.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// A mesh whose vertices each follow up to four bones of a skeleton, which it shares with others.
/// It is stored with the skeleton's ID, and loads only when the current library holds that skeleton.
class ZANDEL_API SkeletalMesh : public MeshBase {
public:
    static constexpr uint32_t s_ClassNameHash = "SkeletalMesh"_id;
    static constexpr unsigned int MaxVertexInfluences = 4;

    SkeletalMesh();
    SkeletalMesh(const SkeletalMesh& other);
    ~SkeletalMesh() override;

    MeshType::Enum GetType() const override { return MeshType::Skeletal; }
    uint32_t GetSerializeType() const override { return s_ClassNameHash; }
    void Emit(MemoryTracer* tracer) override;
    /// Sets the bone-transform blocks that the material has to `VertexInfluenceCount`, if that is 1 to 4.
    virtual bool ConfigureMaterial(MaterialProperty& material);

    const Ref<Skeleton>& GetSkeleton() const { return m_skeleton; }
    void SetSkeleton(const Ref<Skeleton>& skeleton) { m_skeleton = skeleton; }

    /// For each vertex, `VertexInfluenceCount` weights, and as many positions in the skeleton's list of bones.
    ListProperty<RealFloat> BoneWeights;
    ListProperty<unsigned short> BoneIndices;
    ExtendedProperty<unsigned int> VertexInfluenceCount;
    using Properties = PropertyTable<PropertyRow<"BoneWeights"_id, &SkeletalMesh::BoneWeights>,
                                     PropertyRow<"BoneIndices"_id, &SkeletalMesh::BoneIndices>,
                                     PropertyRow<"VertexInfluenceCount"_id, &SkeletalMesh::VertexInfluenceCount>>;

protected:
    bool InternalSave(Serializer& writer) override;
    bool InternalLoad(Deserializer& reader) override;

private:
    void RegisterSkinProperties();

    Ref<Skeleton> m_skeleton;
};

} // namespace lumora::zandel
