#pragma once

#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/math/Matrix.h>
#include <lumora/render/meshes/SkeletalTypes.h>
#include <lumora/scene/properties/PrimitiveProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// A hierarchy of bones and the pose in which meshes are bound to it. Bone 0 is the root, and parents come before
/// their children. It holds no playback state, so any number of meshes share it through `Ref`. Render thread only.
///
///     skeleton->SetBones({{0, 0, u"Shoulder"}, {1, 0, u"Elbow"}});
///     const Matrix4 pose[] = {Matrix4::Identity, Matrix4::FromTranslation({0.0f, 30.0f, 0.0f})};
///     skeleton->SetBindPose(pose);
class ZANDEL_API Skeleton : public Referenced, public ITraceable {
public:
    static constexpr uint32_t s_ClassNameHash = "Skeleton"_id;

    Skeleton();
    /// Copies the bones and their poses; the copy has no name and the ID 0.
    Skeleton(const Skeleton& other);
    Skeleton& operator=(const Skeleton&) = delete;
    ~Skeleton() override;

    bool Save(Serializer& writer);
    /// False also for a parent that is no bone, and for fewer matrices than bones.
    bool Load(Deserializer& reader);
    void Emit(MemoryTracer* tracer) override;

    uint32_t GetID() const { return ID; }
    unsigned int GetBoneCount() const { return m_bones.GetCount(); }
    /// The index is not checked.
    const SkeletalTypes::BoneInfo& GetBone(unsigned int index) const { return m_bones[index]; }
    /// One matrix for each bone, from its own frame to the mesh's, and back.
    const Matrix4* GetBindPose() const { return m_bindPose.GetData(); }
    const Matrix4* GetInverseBindPose() const { return m_inverseBindPose.GetData(); }

    /// Bones that have no bind pose yet get the identity.
    void SetBones(const List<SkeletalTypes::BoneInfo>& bones);
    /// Takes one matrix for each bone. One that is singular stands in for its own inverse.
    void SetBindPose(const Matrix4* pose);

    /// Turns one transformation for each bone into the matrices that move the vertices bound to it.
    void EvaluateSpaces(const SkeletalTypes::BoneTransformation* transforms, Matrix4* spaces) const;
    /// Whether both have the same name and hierarchy; the bones' names do not count. `trace` reports a difference.
    bool Matches(const Ref<Skeleton>& other, bool trace) const;

    ExtendedProperty<unsigned int> ID;
    StringProperty Name;
    using Properties =
        PropertyTable<PropertyRow<zandelNodeHashValue::ID, &Skeleton::ID, PropertyRowKind::Uncopied>,
                      PropertyRow<zandelNodeHashValue::Name, &Skeleton::Name, PropertyRowKind::Uncopied>>;

private:
    bool LoadBones(Deserializer& reader);
    bool LoadPose(Deserializer& reader, uint32_t id, List<Matrix4>& pose) const;
    bool HasParentsBeforeChildren() const;
    void CompletePoses();

    PropertyList m_properties;
    List<SkeletalTypes::BoneInfo> m_bones;
    /// Neither is ever shorter than `m_bones`.
    List<Matrix4> m_bindPose;
    List<Matrix4> m_inverseBindPose;
};

} // namespace lumora::zandel
