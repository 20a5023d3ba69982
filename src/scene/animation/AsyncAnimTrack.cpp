/*
 * Plays an animation on a clock of its own, independent of other tracks. The base class fades the
 * weight while a play state moves the percentage, and Update drives both. The two are linked both
 * ways: the play state's events call back into the track, and a finished fade-out pauses the play
 * state. EvaluateTransforms samples the animation at the percentage reached.
 */
#include <lumora/scene/animation/AsyncAnimTrack.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/scene/content/ContentVersion.h>

namespace lumora::zandel {

AsyncAnimTrack::AsyncAnimTrack()
{
    SubscribeToPlayState();
}

// The play state is not taken from the other track, so the copy must subscribe afresh and does not
// continue the other's playback.
AsyncAnimTrack::AsyncAnimTrack(const AsyncAnimTrack& other)
    : AnimTrack(other), m_name(other.m_name), m_duration(other.m_duration),
      m_enabledByDefault(other.m_enabledByDefault), m_defaultPercentage(other.m_defaultPercentage)
{
    SubscribeToPlayState();
}

AsyncAnimTrack::~AsyncAnimTrack()
{
    // Undoes the subscriptions of SubscribeToPlayState one for one; a change to either list needs
    // the same change in the other. A leftover entry would let a play state that outlives the
    // track call a destroyed object.
    m_playState->Looped.Unsubscribe(this, &AsyncAnimTrack::PlayStateLooped);
    m_playState->Ended.Unsubscribe(this, &AsyncAnimTrack::PlayStateEnd);
    m_playState->DelayEnded.Unsubscribe(this, &AsyncAnimTrack::PlayStateDelayEnd);
}

void AsyncAnimTrack::SubscribeToPlayState()
{
    m_playState->Looped.Subscribe(this, &AsyncAnimTrack::PlayStateLooped);
    m_playState->Ended.Subscribe(this, &AsyncAnimTrack::PlayStateEnd);
    m_playState->DelayEnded.Subscribe(this, &AsyncAnimTrack::PlayStateDelayEnd);
}

void AsyncAnimTrack::SetAnimation(const Ref<SkeletalAnimation>& animation)
{
    AnimTrack::SetAnimation(animation);
    // Length over frame rate gives seconds: 60 frames at 30 per second last 2. A run already
    // started keeps its old rate until the next PlayRange.
    m_duration = animation ? animation->GetLength() / animation->GetFramerate() : 0.0f;
}

void AsyncAnimTrack::Emit(MemoryTracer* tracer)
{
    AnimTrack::Emit(tracer);
    // The base call has already counted the AnimTrack part.
    tracer->EmitAllocation(sizeof(AsyncAnimTrack) - sizeof(AnimTrack));
    tracer->EmitAllocation(sizeof(AnimationPlayState));
    tracer->EmitAllocation(m_name.GetLength() * sizeof(char16_t));
}

// Runs when the weight has reached 0. Until then, a track that was merely set inactive keeps
// moving as it fades.
void AsyncAnimTrack::OnEaseOut()
{
    m_playState->Pause();
}

void AsyncAnimTrack::PlayRange(RealFloat start, RealFloat end, AnimationPlayMode::Enum mode, RealFloat speed,
                               Interpolate::Curve easing, const RealFloat& delay)
{
    // Repeating needs both a distance and a speed. Playing once is let through, since an empty
    // range simply ends on its first step.
    if ((start == end || speed == 0.0f) && mode != AnimationPlayMode::Once) {
        DebugTrace(TraceLevel::Warning, "Attempting to play Ping-Pong or Looped mode with start == end!  Calling "
                                        "SetPlaybackPercentage instead\n");
        return SetPlaybackPercentage(start);
    }

    // With a delay, activation waits for the play state to announce the delay's end, so the track
    // does not fade in early.
    if (delay == 0.0f)
        SetActive(true);
    m_playState->PlayRange(m_duration, start, end, speed, mode, easing, delay);
}

// Holds the track at one pose: it fades in, while setting the percentage stops playback.
void AsyncAnimTrack::SetPlaybackPercentage(const RealFloat& percentage)
{
    SetActive(true);
    m_playState->SetPercentage(percentage);
}

// The percentage stays where it was paused, so the weight fades out over a still pose.
void AsyncAnimTrack::Stop()
{
    SetActive(false);
    m_playState->Pause();
    // The end of a delay is announced on every update, and would switch the track on again.
    m_playState->SetDelay(0.0f);
}

bool AsyncAnimTrack::Update(RealFloat elapsed, RealFloat frame)
{
    // The fade goes first: if it ends now, OnEaseOut pauses playback before the play state is
    // advanced. The result concerns the play state, not the weight.
    AnimTrack::Update(elapsed);
    return m_playState->Update(elapsed, frame);
}

void AsyncAnimTrack::EvaluateTransforms(SkeletalTypes::BoneTransformation* transforms) const
{
    Sample(GetPlaybackPercentage(), transforms);
}

bool AsyncAnimTrack::Save(Serializer& writer)
{
    // Load reads these after the base attributes, in this order.
    return AnimTrack::Save(writer) && writer.WriteAttribute("Name"_id, m_name) &&
           writer.WriteAttribute("DefaultEnabled"_id, m_enabledByDefault) &&
           writer.WriteAttribute("DefaultPlaybackPercent"_id, m_defaultPercentage);
}

bool AsyncAnimTrack::Load(Deserializer& reader)
{
    // A missing animation costs the mesh one motion, not its place in the scene.
    AnimTrack::Load(reader);
    if (!reader.ReadAttribute("Name"_id, m_name))
        return false;

    const uint32_t stamp = reader.GetContentVersionStamp();
    // Older content stores the easing behind the name; for newer content AnimTrack::Load has
    // already dealt with it.
    if (stamp < ContentStamp::EasingOnAllTracks && !LoadEaseParameters(reader))
        return false;
    // Content from before TrackDefaults leaves both defaults at the values the track already has.
    if (stamp >= ContentStamp::TrackDefaults &&
        !(reader.ReadAttribute("DefaultEnabled"_id, m_enabledByDefault) &&
          reader.ReadAttribute("DefaultPlaybackPercent"_id, m_defaultPercentage)))
        return false;

    // An enabled track starts fading in at its default percentage and does not play until it is
    // told to.
    if (m_enabledByDefault)
        SetPlaybackPercentage(m_defaultPercentage);
    return true;
}

} // namespace lumora::zandel
