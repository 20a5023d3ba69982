/*
 * Drives a track from its property list instead of a clock of its own: one property switches it on
 * and off, another gives the percentage to sample.
 */
#include <lumora/scene/animation/SyncAnimTrack.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>

namespace lumora::zandel {

SyncAnimTrack::SyncAnimTrack()
{
    RegisterProperties();
}

SyncAnimTrack::SyncAnimTrack(const SyncAnimTrack& other) : AnimTrack(other)
{
    Properties::Copy(*this, other);
    // The copy registers with its own list after the values have been copied.
    RegisterProperties();
}

void SyncAnimTrack::RegisterProperties()
{
    Properties::Register(*this, m_propertyList);
}

void SyncAnimTrack::Emit(MemoryTracer* tracer)
{
    AnimTrack::Emit(tracer);
    tracer->EmitAllocation(sizeof(SyncAnimTrack) - sizeof(AnimTrack));
    m_propertyList.Emit(tracer);
}

void SyncAnimTrack::Update(RealFloat elapsed, RealFloat frame)
{
    // Read before the properties move, so that SetActive is called on a difference and not on each
    // update. The fade below then starts in this same update.
    const bool wasActive = IsActive();
    m_propertyList.Update(elapsed, frame);
    if (AnimationEnabled.GetValue() != wasActive)
        SetActive(!wasActive);
    AnimTrack::Update(elapsed);
}

void SyncAnimTrack::EvaluateTransforms(SkeletalTypes::BoneTransformation* transforms) const
{
    Sample(AnimationPercentage.GetValue(), transforms);
}

bool SyncAnimTrack::Save(Serializer& writer)
{
    return AnimTrack::Save(writer) && m_propertyList.Save(writer);
}

bool SyncAnimTrack::Load(Deserializer& reader)
{
    // A missing animation costs the mesh one motion, not its place in the scene.
    AnimTrack::Load(reader);
    // Decides the result alone; a failed base load is passed over.
    return m_propertyList.Load(reader);
}

} // namespace lumora::zandel
