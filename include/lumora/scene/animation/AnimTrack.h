#pragma once

#include <lumora/render/meshes/SkeletalAnimation.h>

namespace lumora::zandel {

// The values of these two are stored in content.

/// How a skinned mesh weighs a track against its others. Any other value is additive.
struct AnimBlendMode {
    enum Enum : uint32_t {
        /// The weights of all such tracks are scaled to a sum of 1.
        Normalized = 0,
        Additive = 1,
    };
};

/// The curve of a fade. The values below `Quad` are linear; those above `Bounce` give full weight throughout.
struct AnimEaseFunction {
    enum Enum : uint32_t { None = 0, Quad = 3, Cubic, Quart, Quint, Sine, Expo, Circ, Elastic, Back, Bounce };
};

/// One skeletal animation on a skinned mesh, with a weight that fades in and out. `SyncAnimTrack` and `AsyncAnimTrack`
/// add the position within the animation.
///
/// A track belongs to one mesh instance and shares its animation. Render thread only.
class ZANDEL_API AnimTrack : public Referenced, public ITraceable {
public:
    virtual void SetAnimation(const Ref<SkeletalAnimation>& animation) { m_animation = animation; }
    void Emit(MemoryTracer* tracer) override;
    /// A fade-out has ended.
    virtual void OnEaseOut() {}

    /// Null for a track whose animation the library lacked.
    const Ref<SkeletalAnimation>& GetAnimation() const { return m_animation; }

    AnimBlendMode::Enum GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(AnimBlendMode::Enum mode) { m_blendMode = mode; }
    /// The times are in milliseconds.
    void SetEaseParameters(AnimEaseFunction::Enum inFunction, RealFloat inTime, AnimEaseFunction::Enum outFunction,
                           RealFloat outTime);

    /// True until a fade-out has ended.
    bool IsActive() const { return m_on || m_target; }
    /// Starts a fade, or turns the running one around.
    void SetActive(bool active);
    RealFloat GetWeight() const { return m_weight; }
    /// The weight at a position, from 0 to 1, of a fade in the present direction.
    RealFloat EvaluateEaseTime(RealFloat position) const;
    /// Advances the fade by `elapsed` seconds.
    void Update(RealFloat elapsed);

    /// False without an animation.
    bool Save(Serializer& writer);
    /// False when the current library lacks the animation.
    bool Load(Deserializer& reader);

protected:
    void Sample(float percentage, SkeletalTypes::BoneTransformation* transforms) const;
    bool LoadEaseParameters(Deserializer& reader);

private:
    void FadeIn(float elapsed);
    void FadeOut(float elapsed);

    Ref<SkeletalAnimation> m_animation;
    AnimBlendMode::Enum m_blendMode = AnimBlendMode::Normalized;
    bool m_on = false;
    /// The state towards which the track fades.
    bool m_target = false;
    bool m_fading = false;
    AnimEaseFunction::Enum m_easeInFunction = AnimEaseFunction::None;
    AnimEaseFunction::Enum m_easeOutFunction = AnimEaseFunction::None;
    RealFloat m_easeInTime;
    RealFloat m_easeOutTime;
    RealFloat m_fadePosition;
    RealFloat m_weight;
};

} // namespace lumora::zandel
