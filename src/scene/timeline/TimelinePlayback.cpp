// A timeline's clock.

#include <lumora/scene/timeline/Timeline.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/scene/content/Host.h>

#include <cfloat>
#include <cmath>

namespace lumora::zandel {

namespace {

/// A frame this close to the end of the range is at the end.
constexpr float EndTolerance = 0.0001f;

// Like std::fmod, keeps the sign of the dividend; the divisor must not be zero.
float Remainder(double dividend, double divisor)
{
    return static_cast<float>(std::fmod(dividend, divisor));
}

} // namespace

// Goes on from the current frame; Stop keeps that frame too, so the pair works as pause and
// resume.
void Timeline::Play()
{
    PlaybackState = zandel::PlaybackState::Playing;
    Dirty::SetDirty();
}

void Timeline::Stop()
{
    PlaybackState = zandel::PlaybackState::Stopped;
}

void Timeline::Reset()
{
    Stop();
    SetFrame(0.0f);
    Node::Reset();
}

// m_frame is the plain clock, and m_mappedFrame is the same frame after easing. Outside the mapped
// range the two are equal.
void Timeline::SetFrame(const RealFloat& frame)
{
    if (frame != m_frame)
        Dirty::SetDirty();

    // Must be stored before the test below, since FrameInMappedRange reads m_frame.
    m_frame = frame;
    m_mappedFrame = m_frame;
    if (m_timeMapFunction != Interpolate::None && FrameInMappedRange()) {
        m_mappedFrame = Interpolate::Tween(m_frame - m_timeMapStart, m_timeMapStart, m_timeMapLength, m_timeMapLength,
                                           m_timeMapFunction);
    }
}

// Both ends are excluded: start 10 and length 20 map the frames between 10 and 30, but not 10 or
// 30. A negative length runs downwards, so start 30 and length -20 cover the same frames. A length
// of zero covers none.
bool Timeline::FrameInMappedRange() const
{
    const float end = m_timeMapStart + m_timeMapLength;
    return m_timeMapLength >= 0.0f ? m_timeMapStart < m_frame && m_frame < end
                                   : m_timeMapStart > m_frame && m_frame > end;
}

void Timeline::SetTimeMapFunction(Interpolate::Function function, const RealFloat& start, const RealFloat& length)
{
    if (function == m_timeMapFunction && start == m_timeMapStart && length == m_timeMapLength)
        return;

    m_timeMapFunction = function;
    m_timeMapStart = start;
    m_timeMapLength = length;
    // The frame stays the same, but its mapped value has to be computed again with the new
    // function and range.
    SetFrame(m_frame);
}

// The start is included and the end is not: from InFrame 10 with a length of 5, frame 10 is inside
// and frame 15 is outside.
bool Timeline::InDuration(const RealFloat& frame) const
{
    if (Duration.GetValue() == Unlimited || !Synchronous)
        return true;

    const float start = InFrame.GetValue();
    return !(frame < start || frame >= start + TimelineDuration.GetValue());
}

void Timeline::AdvanceClock(const RealFloat& elapsed, float start, float end)
{
    // The first call only places the clock on its first frame; its elapsed time is not used.
    if (m_frame == NotStarted)
        return SetFrame(TimelineInFrame.GetValue());
    if (PlaybackState.GetValue() != zandel::PlaybackState::Playing || !(elapsed > 0.0f))
        return;

    const float frames = elapsed * FramesPerSecond.GetValue();
    // The delay counts in frames and ignores the playback speed. At 30 frames per second, 0.1
    // seconds are 3 frames: a delay of 5 shrinks to 2 and the frame stands still, while a delay of
    // 2 leaves 1 frame to advance by.
    if (m_frameDelay > frames) {
        m_frameDelay -= frames;
        Dirty::SetDirty();
        return;
    }

    SetFrame(m_frame + (frames - m_frameDelay) * PlaybackSpeed.GetValue());
    m_frameDelay = 0.0f;
    // The frame may lie beyond the range at this point; this call brings it back or stops the
    // clock.
    ProcessPlaybackMode(elapsed, start, end);
}

// A controller takes the place of UpdateTimeline altogether, so looping and stopping at the end
// are then up to it.
void Timeline::ProcessPlaybackMode(const RealFloat& elapsed, const RealFloat& start, const RealFloat& end)
{
    // The copy keeps a controller alive that replaces itself.
    if (const Ref<TimelineController> controller = m_controller)
        controller->ProcessPlaybackMode(this, elapsed, start, end, m_frame);
    else
        UpdateTimeline(zandel::PlaybackMode::Enum(PlaybackMode.GetValue()), elapsed, start, end, m_frame);
}

// Returns true when the end was reached and dealt with. The bounds may come in either order.
bool Timeline::UpdateTimeline(zandel::PlaybackMode::Enum mode, const RealFloat&, const RealFloat& start,
                              const RealFloat& end, const RealFloat& frame)
{
    const float low = end < start ? end : start;
    const float high = end < start ? start : end;
    const float range = high - low;
    // A range without length would be a divisor of zero below, so the clock stops there instead.
    if (range < FLT_EPSILON) {
        SetFrame(low);
        Stop();
        return true;
    }

    const float speed = PlaybackSpeed.GetValue();
    // A speed of zero counts as backwards, which makes the low bound the goal.
    const bool forwards = speed > 0.0f;
    const float goal = forwards ? high : low;
    if (low <= frame && frame <= high && std::abs(frame - goal) > EndTolerance)
        return false;

    DebugTrace(TraceLevel::Debug, "[TimelineStatus] At end, timeline=%p, mode=%d\n", static_cast<const void*>(this),
               mode);

    // Carries the surplus over, so that a loop does not lose time. From 0 to 100, frame 103 has
    // travelled 103 and restarts at 3; backwards, frame -3 restarts at 97.
    const float travelled = forwards ? frame - low : high - frame;
    const float overshoot = Remainder(travelled, range);
    const auto restart = [&](bool fromLow) { SetFrame(fromLow ? low + overshoot : high - overshoot); };
    switch (mode) {
    case zandel::PlaybackMode::Once:
        SetFrame(goal);
        Stop();
        return true;
    case zandel::PlaybackMode::Loop:
        restart(forwards);
        return true;
    case zandel::PlaybackMode::PingPong:
        // Only a whole number of round trips keeps the direction.
        if (Remainder(travelled / range, 2.0) <= EndTolerance) {
            restart(forwards);
        } else {
            // Starts from the bound that was just reached: on the way up from 0 to 100, frame 103
            // becomes 97 and the speed changes its sign.
            restart(!forwards);
            PlaybackSpeed = -speed;
        }
        return true;
    }
    return false;
}

} // namespace lumora::zandel
