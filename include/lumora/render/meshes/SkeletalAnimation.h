#pragma once

#include <lumora/foundation/core/Ref.h>
#include <lumora/render/meshes/SkeletalTypes.h>
#include <lumora/scene/properties/PrimitiveProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// Evenly spaced keyframes, each with one transformation for every bone of a skeleton, in the skeleton's order.
///
/// It holds no playback state, so any number of tracks share it through `Ref`. Positions are measured in keyframes.
/// Sampling allocates nothing. Render thread only.
class ZANDEL_API SkeletalAnimation : public Referenced, public ITraceable {
public:
    using BoneTransformation = SkeletalTypes::BoneTransformation;

    static constexpr uint32_t s_ClassNameHash = "SkeletalAnimation"_id;

    SkeletalAnimation();
    SkeletalAnimation(const SkeletalAnimation&) = delete;
    SkeletalAnimation& operator=(const SkeletalAnimation&) = delete;
    ~SkeletalAnimation() override;

    bool Save(Serializer& writer);
    /// False also for a keyframe that has fewer bones than the first.
    bool Load(Deserializer& reader);
    void Emit(MemoryTracer* tracer) override;

    uint32_t GetID() const { return ID; }
    /// Keyframes per second.
    void SetFramerate(const RealFloat& framerate) { m_framerate = framerate; }
    RealFloat GetFramerate() const { return m_framerate; }
    /// The number of keyframes.
    RealFloat GetLength() const { return static_cast<float>(m_keyframes.GetCount()); }
    /// That of the first keyframe; 0 without one.
    unsigned int GetBoneCount() const { return m_keyframes.IsEmpty() ? 0 : m_keyframes[0].GetCount(); }

    /// Appends a keyframe. One with fewer bones than the first is filled up with identities.
    void SetKeyframe(const BoneTransformation* transforms, unsigned int count);
    /// The keyframe at or before `t`, and how far `t` is on the way to the next. A fraction of 1 means that keyframe
    /// itself, unblended; so does every position outside the animation, for the nearer end.
    void GetKeyframes(const RealFloat& t, unsigned int& index, RealFloat& fraction) const;
    /// Writes `GetBoneCount` transformations.
    void GetTransformations(const RealFloat& t, BoneTransformation* out) const;

    /// `out` may be `a` or `b`.
    static void InterpolateBone(const BoneTransformation* a, const BoneTransformation* b, BoneTransformation* out,
                                const RealFloat& fraction)
    {
        Tween(fraction, 1.0f, a->rotation, b->rotation, out->rotation);
        out->translation = a->translation + (b->translation - a->translation) * fraction;
    }

    static void InterpolateAndReplaceBone(BoneTransformation* inout, const BoneTransformation* b,
                                          const RealFloat& fraction)
    {
        InterpolateBone(inout, b, inout, fraction);
    }

    static void InterpolateAndReplaceBones(BoneTransformation* inout, const BoneTransformation* b,
                                           const RealFloat& fraction, unsigned int count)
    {
        for (unsigned int bone = 0; bone < count; ++bone)
            InterpolateAndReplaceBone(inout + bone, b + bone, fraction);
    }

    /// Applies that fraction of `a` on top of `inout`, whose rotation is not normalised afterwards.
    static void InterpolateAndSumBone(const BoneTransformation* a, BoneTransformation* inout, const RealFloat& fraction)
    {
        BoneTransformation share;
        InterpolateAndReplaceBone(&share, a, fraction);

        const Quaternion d = share.rotation, i = inout->rotation;
        inout->rotation = {d.w * i.x + d.x * i.w + d.y * i.z - d.z * i.y, d.w * i.y - d.x * i.z + d.y * i.w + d.z * i.x,
                           d.w * i.z + d.x * i.y - d.y * i.x + d.z * i.w,
                           d.w * i.w - d.x * i.x - d.y * i.y - d.z * i.z};
        inout->translation += share.translation;
    }

    ExtendedProperty<unsigned int> ID;
    StringProperty Name;
    ExtendedProperty<unsigned int> SkeletonID;
    using Properties = PropertyTable<PropertyRow<zandelNodeHashValue::Name, &SkeletalAnimation::Name>,
                                     PropertyRow<zandelNodeHashValue::ID, &SkeletalAnimation::ID>,
                                     PropertyRow<"SkeletonID"_id, &SkeletalAnimation::SkeletonID>>;

private:
    using Keyframe = List<BoneTransformation>;

    bool LoadKeyframes(Deserializer& reader);

    PropertyList m_properties;
    RealFloat m_framerate = 0.0f;
    /// None is shorter than the first.
    List<Keyframe> m_keyframes;
};

} // namespace lumora::zandel
