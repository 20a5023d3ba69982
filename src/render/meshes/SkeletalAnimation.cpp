/*
 * Stores an animation as a list of keyframes, with a transformation for each bone, and samples it
 * at a given position. GetTransformations asks GetKeyframes for an index and a fraction, then
 * copies one keyframe or blends two neighbors. SetKeyframe and LoadKeyframes keep out lists
 * shorter than the bone count, because sampling reads that many entries without a check.
 */
#include <lumora/render/meshes/SkeletalAnimation.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/math/Saturate.h>

namespace lumora::zandel {

namespace {

constexpr uint32_t FramerateId = "Framerate"_id;
constexpr uint32_t KeyframeId = "Transformations"_id;
constexpr uint32_t ItemId = "item"_id;

/// The fraction that stands for a keyframe itself.
constexpr float Unblended = 1.0f;

} // namespace

SkeletalAnimation::SkeletalAnimation()
{
    Properties::Register(*this, m_properties);
}

SkeletalAnimation::~SkeletalAnimation() = default;

void SkeletalAnimation::SetKeyframe(const BoneTransformation* transforms, unsigned int count)
{
    Keyframe keyframe;
    // A short list is resized to the bone count and a longer one is kept whole; if Assign or
    // Resize fails, no keyframe is added.
    if (keyframe.Assign(transforms, count) && (count >= GetBoneCount() || keyframe.Resize(GetBoneCount())))
        m_keyframes.Add(std::move(keyframe));
}

void SkeletalAnimation::GetKeyframes(const RealFloat& t, unsigned int& index, RealFloat& fraction) const
{
    const float position = t;
    const unsigned int last = m_keyframes.IsEmpty() ? 0 : m_keyframes.GetCount() - 1;

    // Positions count in keyframes. With four of them, 1.25 gives index 1 and fraction 0.25; 2.0
    // gives index 2 unblended, 3.5 stays on index 3, and -1 stays on index 0.
    index = position >= static_cast<float>(last) ? last : SaturateCast<unsigned int>(position);
    const float beyond = position - static_cast<float>(index);
    fraction = index < last && beyond > 0.0f ? beyond : Unblended;
}

void SkeletalAnimation::GetTransformations(const RealFloat& t, BoneTransformation* out) const
{
    const unsigned int boneCount = GetBoneCount();
    if (boneCount == 0)
        return;

    unsigned int index;
    RealFloat fraction;
    GetKeyframes(t, index, fraction);

    const BoneTransformation* from = m_keyframes[index].GetData();
    if (fraction == Unblended) {
        std::memcpy(out, from, boneCount * sizeof(BoneTransformation));
        return;
    }

    // The next keyframe exists, since a fraction other than Unblended is returned just for an
    // index below the last one.
    const BoneTransformation* to = m_keyframes[index + 1].GetData();
    for (unsigned int bone = 0; bone < boneCount; ++bone)
        InterpolateBone(from + bone, to + bone, out + bone, fraction);
}

bool SkeletalAnimation::Save(Serializer& writer)
{
    ScopedTag tag(writer, "Animation"_id, s_ClassNameHash);
    if (!tag || !m_properties.Save(writer) || !writer.WriteAttribute(FramerateId, m_framerate))
        return false;

    for (const Keyframe& keyframe : m_keyframes) {
        ScopedTag stored(writer, KeyframeId);
        if (!stored || (!keyframe.IsEmpty() && !writer.WriteAttribute(ItemId, keyframe)) || !stored.Close())
            return false;
    }
    return tag.Close();
}

bool SkeletalAnimation::Load(Deserializer& reader)
{
    return m_properties.Load(reader) && reader.ReadAttribute(FramerateId, m_framerate) && LoadKeyframes(reader);
}

bool SkeletalAnimation::LoadKeyframes(Deserializer& reader)
{
    // Loading replaces the keyframes; a failure further on leaves those read so far.
    m_keyframes.RemoveAll();
    if (!m_keyframes.Reserve(reader.GetNodeCount(KeyframeId)))
        return false;

    ChildNodes stored(reader, KeyframeId);
    while (stored.Next()) {
        // An empty keyframe is stored without the attribute.
        Keyframe keyframe;
        // The result goes unchecked because the count test below decides: an empty keyframe passes
        // when there are no bones.
        reader.ReadAttribute(ItemId, keyframe);
        if (keyframe.GetCount() < GetBoneCount() || !m_keyframes.Add(std::move(keyframe)))
            return false;
    }
    return !stored.WasTooDeep();
}

void SkeletalAnimation::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(*this));
    m_properties.Emit(tracer);
    for (const Keyframe& keyframe : m_keyframes)
        tracer->EmitAllocation(keyframe.GetCount() * sizeof(BoneTransformation));
}

} // namespace lumora::zandel
