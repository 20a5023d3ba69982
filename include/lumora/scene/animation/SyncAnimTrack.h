#pragma once

#include <lumora/scene/animation/AnimTrack.h>
#include <lumora/scene/properties/AnimatedProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// A track that follows the timeline: its switch and its position are properties that content animates.
class ZANDEL_API SyncAnimTrack : public AnimTrack {
public:
    SyncAnimTrack();
    /// Shares the animation and the controllers.
    SyncAnimTrack(const SyncAnimTrack& other);
    SyncAnimTrack& operator=(const SyncAnimTrack&) = delete;

    void Emit(MemoryTracer* tracer) override;

    void Update(RealFloat elapsed, RealFloat frame);
    /// Writes one transformation for each bone of the animation, and so none without one: the caller starts from
    /// identities.
    void EvaluateTransforms(SkeletalTypes::BoneTransformation* transforms) const;

    bool Save(Serializer& writer);
    /// Succeeds also when the current library lacks the animation.
    bool Load(Deserializer& reader);

    /// Switching on during a fade-out takes effect once that has ended.
    BaseAnimatedProperty<bool> AnimationEnabled{false};
    /// The position in the animation, from 0 to 1.
    RealAnimatedProperty AnimationPercentage{0.0f};
    using Properties = PropertyTable<PropertyRow<"AnimationEnabled"_id, &SyncAnimTrack::AnimationEnabled>,
                                     PropertyRow<"AnimationPercentage"_id, &SyncAnimTrack::AnimationPercentage>>;

private:
    void RegisterProperties();

    PropertyList m_propertyList;
};

} // namespace lumora::zandel
