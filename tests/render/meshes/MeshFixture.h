/*
 * Builds the skeletons, animations and stored byte records that the mesh and skeleton tests share.
 * Some helpers return live objects, others the bytes of a tag, and LoadLibraryTags feeds such
 * bytes to the library manager as content of a chosen stamp.
 */
#pragma once

#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/MathAssertions.h"

#include <lumora/render/meshes/MeshLibraries.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::test {

using namespace content;
using namespace zandel;

using Bone = SkeletalTypes::BoneTransformation;

// The rotation is left at its default, the identity, so the bone is purely moved.
inline Bone Moved(float x, float y = 0.0f, float z = 0.0f)
{
    return {{}, {x, y, z}};
}

inline constexpr float Sqrt1_2 = 0.70710678f;
// Components are ordered x, y, z, w. A quarter turn needs the sine and cosine of half its angle,
// 45 degrees, which are both 0.7071.
inline constexpr Quaternion QuarterTurnX(Sqrt1_2, 0.0f, 0.0f, Sqrt1_2);
inline constexpr Quaternion QuarterTurnZ(0.0f, 0.0f, Sqrt1_2, Sqrt1_2);

/// Each bone hangs on the one before it, one unit further along x.
inline Ref<Skeleton> MakeChain(unsigned int boneCount)
{
    List<SkeletalTypes::BoneInfo> bones;
    List<Matrix4> pose;
    for (unsigned int bone = 0; bone < boneCount; ++bone) {
        // For bone 0 the unsigned subtraction wraps to 0xFFFFFFFF, which is no bone and makes it
        // the root.
        bones.Emplace(bone, bone - 1);
        // Bind poses are relative to the model, not to the parent: bone 2 stands at x = 2.
        pose.Add(Matrix4::FromTranslation({static_cast<float>(bone), 0.0f, 0.0f}));
    }

    const auto skeleton = MakeRef<Skeleton>();
    // The bones go first, because SetBindPose receives a bare pointer and can take the number of
    // matrices only from them.
    skeleton->SetBones(bones);
    skeleton->SetBindPose(pose.GetData());
    return skeleton;
}

inline Ref<SkeletalAnimation> MakeAnimation(std::initializer_list<List<Bone>> keyframes)
{
    const auto animation = MakeRef<SkeletalAnimation>();
    for (const List<Bone>& keyframe : keyframes)
        animation->SetKeyframe(keyframe.GetData(), keyframe.GetCount());
    return animation;
}

/// One bone in the attribute "Bones", from stamp 15 on.
inline Bytes StoredBone(uint32_t index, uint32_t parent, std::u16string_view name)
{
    // The length counts UTF-16 units and the text is cut to twice as many bytes, so no terminator
    // is stored.
    return Raw(index, parent, static_cast<uint32_t>(name.size())) + Utf16(name).substr(0, 2 * name.size());
}

/// The same up to stamp 14.
inline Bytes StoredLegacyBone(uint32_t index, uint32_t parent, std::u16string_view name)
{
    Bytes bone = Raw(index, parent) + Utf16(name);
    // A record is always 140 bytes: 8 for the two numbers and 132 for up to 66 UTF-16 units. The
    // filler is not zero, so a reader that runs past the end of the name picks up garbage.
    bone.resize(140, '\xAA');
    return bone;
}

inline Bytes SkeletonTag(uint32_t id, const Bytes& bones, const Bytes& pose, const Bytes& inversePose)
{
    // An empty pose leaves its attribute out altogether, whereas "Bones" is written even when it
    // has no bytes.
    const auto unlessEmpty = [](const char* name, const Bytes& bytes) {
        return bytes.empty() ? Bytes() : Attribute(name, bytes);
    };
    return Tag("Skeleton", PropertyTag("ID", Raw(id)) + PropertyTag("Name", Utf16(u"rig")) +
                               Attribute("Type", Raw(Hash("Skeleton"))) + Attribute("Bones", bones) +
                               unlessEmpty("BindPose", pose) + unlessEmpty("InverseBindPose", inversePose));
}

inline Bytes AnimationTag(uint32_t id, std::initializer_list<Bytes> keyframes)
{
    Bytes records = PropertyTag("Name", Utf16(u"walk")) + PropertyTag("ID", Raw(id)) +
                    PropertyTag("SkeletonID", Raw(3)) + Attribute("Framerate", Raw(24.0f));
    for (const Bytes& keyframe : keyframes)
        records += Tag("Transformations", keyframe.empty() ? Bytes() : Attribute("item", keyframe));
    return Tag("Animation", "SkeletalAnimation", records);
}

inline LibraryManager& Libraries()
{
    return *LibraryManager::Instance();
}

inline bool LoadLibraryTags(const Bytes& libraries, uint32_t stamp = CurrentStamp)
{
    return Libraries().LoadLibraries(*OpenRecords(WithAllLibraries(libraries), stamp), true, false);
}

} // namespace lumora::test
