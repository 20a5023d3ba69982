#pragma once

#include <lumora/scene/animation/AnimTrack.h>
#include <lumora/scene/animation/AnimationPlayState.h>

namespace lumora::zandel {

/// A track that runs on a clock of its own, which the host starts and stops.
///
///     track->Ended.Subscribe(this, &Menu::OnOpened);
///     track->PlayRange(0.0f, 1.0f, AnimationPlayMode::Once, 1.0f, Interpolate::Linear, 0.0f);
class ZANDEL_API AsyncAnimTrack : public AnimTrack {
public:
    AsyncAnimTrack();
    /// The copy is not playing and has no subscribers.
    AsyncAnimTrack(const AsyncAnimTrack& other);
    AsyncAnimTrack& operator=(const AsyncAnimTrack&) = delete;
    ~AsyncAnimTrack() override;

    void SetAnimation(const Ref<SkeletalAnimation>& animation) override;
    void Emit(MemoryTracer* tracer) override;
    void OnEaseOut() override;

    const String& GetName() const { return m_name; }
    void SetName(const String& name) { m_name = name; }
    /// Whether loading leaves the track switched on, standing at its default percentage.
    bool IsEnabledByDefault() const { return m_enabledByDefault; }
    void SetEnabledByDefault(bool enabled) { m_enabledByDefault = enabled; }
    RealFloat GetDefaultPlaybackPercent() const { return m_defaultPercentage; }
    void SetDefaultPlaybackPercentage(const RealFloat& percentage) { m_defaultPercentage = percentage; }

    /// Fades in after `delay` seconds and plays between two percentages, at speed 1 by the animation's frame rate.
    void PlayRange(RealFloat start, RealFloat end, AnimationPlayMode::Enum mode, RealFloat speed,
                   Interpolate::Curve easing, const RealFloat& delay);
    /// Fades in and stands still.
    void SetPlaybackPercentage(const RealFloat& percentage);
    /// After the easing curve.
    RealFloat GetPlaybackPercentage() const { return m_playState->GetPercentage(); }
    /// Stands still and fades out.
    void Stop();

    bool IsPlaying() const { return m_playState->IsPlaying(); }
    AnimationPlayMode::Enum GetPlaybackMode() const { return m_playState->GetPlaybackMode(); }
    RealFloat GetPlaybackSpeed() const { return m_playState->GetPlaybackSpeed(); }

    /// Answers whether the percentage has changed in this frame.
    bool Update(RealFloat elapsed, RealFloat frame);
    /// Writes one transformation for each bone of the animation, and so none without one: the caller starts from
    /// identities.
    void EvaluateTransforms(SkeletalTypes::BoneTransformation* transforms) const;

    bool Save(Serializer& writer);
    /// Succeeds also when the current library lacks the animation.
    bool Load(Deserializer& reader);

    /// Raised in the frame after the one in which the end of the range was reached.
    event<void()> Looped;
    event<void()> Ended;

private:
    void SubscribeToPlayState();
    void PlayStateLooped() { Looped(); }
    void PlayStateEnd() { Ended(); }
    void PlayStateDelayEnd() { SetActive(true); }

    String m_name;
    Ref<AnimationPlayState> m_playState = new AnimationPlayState;
    /// Of the whole animation, in seconds.
    RealFloat m_duration;
    bool m_enabledByDefault = false;
    RealFloat m_defaultPercentage;
};

} // namespace lumora::zandel
