/*
 * Moves a playback percentage through a range over time and announces loops, ends and elapsed
 * delays. PlayPercentageState does the arithmetic for playing once, looping and going back and
 * forth. AnimationPlayState wraps it with a delay, an easing curve and the events. Its Update
 * advances the percentage at most once per frame number, and a loop or end found in one frame is
 * announced by an update in a later frame.
 */
#include <lumora/scene/animation/AnimationPlayState.h>

#include <lumora/foundation/diagnostics/Statistics.h>
#include <lumora/scene/content/Host.h>

#include <cmath>

namespace lumora::zandel {

// Also stops playback, which is how BeginNewFrame finishes a run exactly on its end.
void PlayPercentageState::SetPercentage(RealFloat percentage)
{
    m_mode = AnimationPlayMode::Stopped;
    m_percentage = percentage;
}

// The references are written back: Current is replaced by the present percentage, and the speed
// may change sign.
void PlayPercentageState::PlayRange(const RealFloat& duration, RealFloat& start, RealFloat& end, RealFloat& speed,
                                    AnimationPlayMode::Enum mode)
{
    if (start == Current)
        start = m_percentage;
    if (end == Current)
        end = m_percentage;
    // The sign has to lead from start to end: from 0.8 to 0.2 at speed 1 becomes speed -1.
    if (end < start && speed >= 0.0f)
        speed = -speed;

    // A duration of 0 makes the rate infinite, which BeginNewFrame answers by jumping to the end.
    m_rate = 1.0f / duration;
    m_percentage = m_start = start;
    m_end = end;
    m_speed = speed;
    m_mode = mode;
}

bool PlayPercentageState::Pause()
{
    const bool wasPlaying = IsPlaying();
    m_mode = AnimationPlayMode::Stopped;
    return wasPlaying;
}

bool PlayPercentageState::BeginNewFrame(const RealFloat& elapsed)
{
    if (!IsPlaying())
        return false;

    const float length = std::abs(m_end - m_start);
    const bool repeats = m_mode == AnimationPlayMode::Loop || m_mode == AnimationPlayMode::PingPong;
    // A repeating range without length would lead to a division by zero in Wrap or Bounce, so it
    // stops at its end instead.
    if (!std::isfinite(m_rate) || (repeats && length == 0.0f)) {
        SetPercentage(m_end);
        return true;
    }

    m_percentage += m_rate * m_speed * elapsed;
    const bool forwards = m_speed > 0.0f;
    // Landing exactly on the end counts as reaching it in both directions.
    if (forwards ? !(m_percentage >= m_end) : m_percentage > m_end)
        return false;

    const float overshoot = forwards ? m_percentage - m_end : m_end - m_percentage;
    // A range so short that the quotient overflows is ended like a single run.
    if (m_mode == AnimationPlayMode::Once || (repeats && !std::isfinite(overshoot / length)))
        SetPercentage(m_end);
    else if (m_mode == AnimationPlayMode::Loop)
        Wrap(overshoot, length);
    else if (m_mode == AnimationPlayMode::PingPong)
        Bounce(overshoot, length);
    return true;
}

void PlayPercentageState::Wrap(float overshoot, float length)
{
    // Whole laps are dropped: going from 0 to 1, a percentage of 2.25 overshoots by 1.25, loses
    // one lap and lands on 0.25.
    const float wholeLaps = std::floor(overshoot / length) * length;
    m_percentage = m_end < m_start ? m_start - (overshoot - wholeLaps) : m_start + overshoot - wholeLaps;
}

void PlayPercentageState::Bounce(float overshoot, float length)
{
    // Each whole length that leaves something over is a turn; an overshoot within the first length is one too.
    // The remainder of a division is exact, and so is taking a length from what lies between one and two lengths.
    bool turns = true;
    if (overshoot > length) {
        const float roundTrip = 2.0f * length;
        const float phase = std::fmod(overshoot, roundTrip);
        const float rest = phase == 0.0f ? roundTrip : phase;
        turns = rest > length;
        overshoot = turns ? rest - length : rest;
    }

    if (turns) {
        // Ends and speed change together, so the next step again heads for m_end.
        std::swap(m_start, m_end);
        m_speed = -m_speed;
    }
    m_percentage = m_start + overshoot * m_speed;
}

void AnimationPlayState::PlayRange(RealFloat duration, RealFloat start, RealFloat end, RealFloat speed,
                                   AnimationPlayMode::Enum mode, Interpolate::Curve easing, const RealFloat& delay)
{
    // The delay is set before the new range, so its count starts at zero for this run.
    SetDelay(delay);
    m_easing = easing ? easing : Interpolate::Linear;
    m_state.PlayRange(duration, start, end, speed, mode);
    Dirty::SetDirty();
}

bool AnimationPlayState::Pause()
{
    ClearEvents();
    return m_state.Pause();
}

void AnimationPlayState::SetPercentage(RealFloat percentage)
{
    ClearEvents();
    // The old percentage is kept for comparison, so that the next advancing Update reports the
    // jump as a change.
    m_lastPercentage = m_state.GetPercentage();
    m_state.SetPercentage(percentage);
    Dirty::SetDirty();
}

void AnimationPlayState::SetDelay(const RealFloat& delay)
{
    ClearEvents();
    m_delayElapsed = 0.0f;
    m_delay = delay;
}

bool AnimationPlayState::TimeoutIsPassed(const RealFloat& elapsed)
{
    m_delayElapsed += elapsed;
    // Time adds up over calls: a delay of 0.5 with steps of 0.2 passes on the third, at 0.6. The
    // count is not reset here.
    const bool passed = m_delayElapsed >= m_delay;
    if (passed) {
        Dirty::SetDirty();
        DelayEnded();
    }
    return passed;
}

void AnimationPlayState::SendEvents()
{
    // Each flag is cleared before its event goes out, so a handler that causes another SendEvents
    // does not get the same event twice.
    if (std::exchange(m_loopedPending, false))
        Looped();
    if (std::exchange(m_endPending, false))
        Ended();
}

bool AnimationPlayState::Update(const RealFloat& elapsed, const RealFloat&)
{
    if (IsDelayed() && !TimeoutIsPassed(elapsed)) {
        Dirty::SetDirty();
        return false;
    }

    const auto frame = static_cast<uint32_t>(Statistics::Instance().GetCurrentFrame());
    // Further calls in the same frame get the first call's answer and do not advance playback
    // again.
    if (frame == m_lastFrame)
        return m_changed;

    m_changed = false;
    // Events noted in an earlier frame go out before this step, so the final percentage has stood
    // for a frame when Ended is sent.
    SendEvents();
    m_lastFrame = frame;

    // If playback still runs after reaching the end, it was a loop or a turn; if it has stopped,
    // it was the end.
    if (m_state.BeginNewFrame(elapsed))
        (IsPlaying() ? m_loopedPending : m_endPending) = true;
    if (m_state.GetPercentage() != m_lastPercentage) {
        m_lastPercentage = m_state.GetPercentage();
        m_changed = true;
    }
    return m_changed;
}

} // namespace lumora::zandel
