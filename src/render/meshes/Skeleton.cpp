/*
 * Keeps a list of bones with two parallel lists of matrices, the bind pose and its inverse, and
 * turns a blended pose into one skinning matrix per bone. Evaluation is a single pass that reads
 * the parent's result, so loading refuses bones that precede their parents. The bones have to be
 * set before the bind pose, since their count sizes it. CompletePoses keeps the three lists
 * consistent whenever bones are set or loaded.
 */
#include <lumora/render/meshes/Skeleton.h>

#include "scene/content/NamedPairs.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>

#include <cfloat>

namespace lumora::zandel {

namespace {

using BoneInfo = SkeletalTypes::BoneInfo;
using LegacyBone = SkeletalTypes::BoneInfo_Legacy;

constexpr uint32_t BonesId = "Bones"_id;
constexpr uint32_t BindPoseId = "BindPose"_id;
constexpr uint32_t InverseBindPoseId = "InverseBindPose"_id;

bool LoadLegacyBones(Deserializer& reader, List<BoneInfo>& bones)
{
    List<LegacyBone> records;
    // Reserving the room up front means that the list needn't grow during the Emplace calls, which
    // report nothing here.
    if (!reader.ReadAttribute(BonesId, records) || !bones.Reserve(records.GetCount()))
        return false;

    for (const LegacyBone& record : records) {
        int length = 0;
        // A name may fill its array without a terminator, so the capacity ends the scan as well.
        while (length < LegacyBone::NameCapacity && record.name[length] != 0)
            ++length;
        bones.Emplace(record.index, record.parentIndex, String::Copy(record.name, length));
    }
    return true;
}

bool SavePose(Serializer& writer, uint32_t id, const List<Matrix4>& pose)
{
    return pose.IsEmpty() || writer.WriteAttribute(id, pose);
}

/// A quaternion without a length describes no rotation, and so gives none.
Matrix4 ToMatrix(const SkeletalTypes::BoneTransformation& transform)
{
    const bool hasLength = transform.rotation.GetLengthSquared() >= FLT_MIN;
    Matrix4 matrix = hasLength ? Matrix4::FromRotation(transform.rotation) : Matrix4::Identity;
    matrix.SetTranslation(transform.translation);
    return matrix;
}

} // namespace

void SkeletalTypes::BoneInfo::Emit(MemoryTracer* tracer)
{
    // The name is counted in char16_t units, so 12 characters add 24 bytes where a unit takes two.
    tracer->EmitAllocation(sizeof(*this) + name.GetLength() * sizeof(char16_t));
}

Skeleton::Skeleton()
{
    Properties::Register(*this, m_properties);
}

// Starts from the default constructor, so the properties are registered before they are copied.
// The poses come before the bones because SetBones fills up whatever the poses lack.
Skeleton::Skeleton(const Skeleton& other) : Skeleton()
{
    Properties::Copy(*this, other);
    m_bindPose = other.m_bindPose;
    m_inverseBindPose = other.m_inverseBindPose;
    SetBones(other.m_bones);
}

Skeleton::~Skeleton() = default;

void Skeleton::SetBones(const List<BoneInfo>& bones)
{
    m_bones = bones;
    CompletePoses();
}

// Lengthens a pose that is too short and leaves a longer one alone. If there is no room, the bones
// are dropped instead: with a count of 0, evaluation reads no matrix at all.
void Skeleton::CompletePoses()
{
    for (List<Matrix4>* pose : {&m_bindPose, &m_inverseBindPose}) {
        if (pose->GetCount() < GetBoneCount() && !pose->Resize(GetBoneCount()))
            m_bones.Clear();
    }
}

// The caller must supply one matrix for each bone already set. Each is stored in both lists, and
// the second copy is then inverted in place.
void Skeleton::SetBindPose(const Matrix4* pose)
{
    m_bindPose.Resize(GetBoneCount());
    m_inverseBindPose.Resize(GetBoneCount());
    for (unsigned int bone = 0; bone < GetBoneCount(); ++bone) {
        m_inverseBindPose[bone] = m_bindPose[bone] = pose[bone];
        m_inverseBindPose[bone].Invert();
    }
}

// Takes a bone out of its bind pose, applies its transform, puts it back and then applies the
// parent's finished matrix. With no rotation or translation, the inverse and the bind pose cancel
// out and the mesh keeps its bind shape. Both arrays need an entry for each bone.
void Skeleton::EvaluateSpaces(const SkeletalTypes::BoneTransformation* transforms, Matrix4* spaces) const
{
    const unsigned int count = GetBoneCount();
    for (unsigned int bone = 0; bone < count; ++bone) {
        Matrix4 space = Matrix4Multiply(m_inverseBindPose[bone], ToMatrix(transforms[bone]));
        Matrix4Multiply(space, m_bindPose[bone], space);
        // Bone 0 is a root whatever its parentIndex says. An index outside the list counts as no
        // parent, so nothing is read past the matrices.
        if (const uint32_t parent = m_bones[bone].parentIndex; bone != 0 && parent < count)
            Matrix4Multiply(space, spaces[parent], space);
        spaces[bone] = space;
    }
}

// Compares name, bone count and hierarchy, but neither bone names nor poses, so matching skeletons
// may still differ in their bind pose. A null skeleton gives false without a message, even with
// trace set.
bool Skeleton::Matches(const Ref<Skeleton>& other, bool trace) const
{
    const auto mismatch = [trace](const char* format, const auto&... arguments) {
        if (trace)
            Trace(TraceLevel::Error, format, arguments...);
        return false;
    };

    if (!other)
        return false;
    if (Name.GetValue() != other->Name.GetValue())
        return mismatch("skeleton name mismatch, expecing %s found %s\n", Name.GetValue(), other->Name.GetValue());
    if (GetBoneCount() != other->GetBoneCount())
        return mismatch("skeleton bone count mismatch, expecing %d found %d\n", GetBoneCount(), other->GetBoneCount());

    for (unsigned int bone = 0; bone < GetBoneCount(); ++bone) {
        const BoneInfo &mine = m_bones[bone], &theirs = other->m_bones[bone];
        if (mine.index != theirs.index || mine.parentIndex != theirs.parentIndex)
            return mismatch("Bone index mismatch\n");
    }
    return true;
}

bool Skeleton::Save(Serializer& writer)
{
    ScopedTag tag(writer, "Skeleton"_id);
    // Closing the tag is part of the result, so a failure there fails the save too.
    return tag && m_properties.Save(writer) && writer.WriteAttribute(zandelNodeHashValue::Type, s_ClassNameHash) &&
           namedpairs::Save(writer, BonesId, m_bones, &BoneInfo::index, &BoneInfo::parentIndex) &&
           SavePose(writer, BindPoseId, m_bindPose) && SavePose(writer, InverseBindPoseId, m_inverseBindPose) &&
           tag.Close();
}

bool Skeleton::Load(Deserializer& reader)
{
    // The bones must be read first, because each pose is then measured against their count.
    const bool loaded = m_properties.Load(reader) && LoadBones(reader) && HasParentsBeforeChildren() &&
                        LoadPose(reader, BindPoseId, m_bindPose) &&
                        LoadPose(reader, InverseBindPoseId, m_inverseBindPose);
    // What a failed load leaves behind must still be safe to evaluate.
    CompletePoses();
    return loaded;
}

bool Skeleton::LoadBones(Deserializer& reader)
{
    m_bones.RemoveAll();
    return reader.GetContentVersionStamp() < ContentStamp::VariableBoneNames
               ? LoadLegacyBones(reader, m_bones)
               : namedpairs::Load(reader, BonesId, m_bones);
}

/// An empty pose is stored as no attribute.
bool Skeleton::LoadPose(Deserializer& reader, uint32_t id, List<Matrix4>& pose) const
{
    pose.RemoveAll();
    reader.ReadAttribute(id, pose);
    // The count decides, not the result of the read: a skeleton with bones fails without its pose,
    // and one without bones passes.
    return pose.GetCount() >= GetBoneCount();
}

/// The spaces are worked out in bone order, so a parent that does not come first would lend a bone the space it had in
/// the frame before.
bool Skeleton::HasParentsBeforeChildren() const
{
    // Bone 3 may name 0, 1 or 2 as its parent, while 3 or above is refused, which rules out cycles
    // as well. Bone 0 is exempt because evaluation ignores its parent.
    for (unsigned int bone = 1; bone < GetBoneCount(); ++bone) {
        if (m_bones[bone].parentIndex >= bone)
            return false;
    }
    return true;
}

void Skeleton::Emit(MemoryTracer* tracer)
{
    const unsigned int matrices = m_bindPose.GetCount() + m_inverseBindPose.GetCount();
    tracer->EmitAllocation(sizeof(*this) + matrices * sizeof(Matrix4), MemoryType::Mesh);
    for (BoneInfo& bone : m_bones)
        bone.Emit(tracer);
    m_properties.Emit(tracer);
}

} // namespace lumora::zandel
