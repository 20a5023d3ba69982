#pragma once

#include <lumora/foundation/core/Event.h>
#include <lumora/foundation/core/Referenced.h>
#include <lumora/scene/animation/Easing.h>

namespace lumora::zandel {

/// What a play state does at the end of its range. With any other value it runs on.
struct AnimationPlayMode {
    enum Enum : int32_t { None = -1, Once = 0, Loop = 1, PingPong = 2, Stopped = 3 };
};

/// A percentage on its way from a start to an end: the arithmetic of an `AnimationPlayState`, as a plain value.
class ZANDEL_API PlayPercentageState {
public:
    /// As the start or the end of a range: wherever the percentage is now.
    static constexpr float Current = -1.0f;

    /// Also stops.
    void SetPercentage(RealFloat percentage);
    /// At speed 1 the percentage moves by 1 in `duration` seconds. What is made of `Current`, and of the speed's sign
    /// for a range that runs backwards, is written back.
    void PlayRange(const RealFloat& duration, RealFloat& start, RealFloat& end, RealFloat& speed,
                   AnimationPlayMode::Enum mode);
    /// Answers whether it was playing.
    bool Pause();
    /// True when this step reached the end of the range. Without a duration, or a range to repeat, it stops there.
    bool BeginNewFrame(const RealFloat& elapsed);

    RealFloat GetPercentage() const { return m_percentage; }
    RealFloat GetSpeed() const { return m_speed; }
    AnimationPlayMode::Enum GetMode() const { return m_mode; }
    bool IsPlaying() const { return m_mode != AnimationPlayMode::None && m_mode != AnimationPlayMode::Stopped; }

private:
    void Wrap(float overshoot, float length);
    void Bounce(float overshoot, float length);

    RealFloat m_percentage;
    RealFloat m_start;
    RealFloat m_end;
    RealFloat m_speed = 1.0f;
    /// The reciprocal of the duration.
    RealFloat m_rate;
    AnimationPlayMode::Enum m_mode = AnimationPlayMode::Stopped;
};

/// The clock of an `AsyncAnimTrack` or an `AnimationNode`: a percentage that is played over a range, after a delay and
/// through an easing curve.
///
/// It advances once between one `BeginFrame` and the next, however often it is updated, so several users may share it.
/// Render thread only.
class ZANDEL_API AnimationPlayState : public Referenced {
public:
    /// See `PlayPercentageState::PlayRange`. The delay is in seconds; a null curve is linear.
    void PlayRange(RealFloat duration, RealFloat start, RealFloat end, RealFloat speed, AnimationPlayMode::Enum mode,
                   Interpolate::Curve easing, const RealFloat& delay);
    /// Answers whether it was playing.
    bool Pause();
    /// Also stops.
    void SetPercentage(RealFloat percentage);
    /// After the easing curve.
    RealFloat GetPercentage() const { return m_easing(m_state.GetPercentage(), 0.0f, 1.0f, 1.0f); }

    void SetDelay(const RealFloat& delay);
    /// Stays true once the delay has passed.
    bool IsDelayed() const { return m_delay > 0.0f; }
    /// Counts `elapsed` towards the delay, and raises `DelayEnded` if that has passed.
    bool TimeoutIsPassed(const RealFloat& elapsed);

    AnimationPlayMode::Enum GetPlaybackMode() const { return m_state.GetMode(); }
    /// Negative while the percentage falls.
    RealFloat GetPlaybackSpeed() const { return m_state.GetSpeed(); }
    bool IsPlaying() const { return m_state.IsPlaying(); }

    /// Drops the `Looped` and `Ended` that are due, as does everything above that changes the playback.
    void ClearEvents() { m_loopedPending = m_endPending = false; }
    /// Raises them now.
    void SendEvents();
    /// Answers whether the percentage has changed in this frame.
    bool Update(const RealFloat& elapsed, const RealFloat& frame);

    /// Raised at the start of the frame after the one in which the end of the range was reached.
    event<void()> Looped;
    event<void()> Ended;
    /// Raised by every update from the end of the delay on.
    event<void()> DelayEnded;

private:
    uint32_t m_lastFrame = 0;
    RealFloat m_lastPercentage;
    RealFloat m_delay;
    RealFloat m_delayElapsed;
    bool m_loopedPending = false;
    bool m_endPending = false;
    bool m_changed = false;
    Interpolate::Curve m_easing = Interpolate::GetFunction(Interpolate::None);
    PlayPercentageState m_state;
};

} // namespace lumora::zandel
