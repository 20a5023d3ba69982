/*
 * Blends one skeletal animation in and out by moving a weight between 0 and 1. SetActive picks the
 * direction, and each Update shifts a linear fade position that an easing curve turns into the
 * weight. Reaching 0 switches the track off and calls OnEaseOut, where a derived track can react.
 * Sample is separate from the fade: it turns a fraction of the animation's length into bone
 * transformations.
 */
#include <lumora/scene/animation/AnimTrack.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/threading/Timer.h>
#include <lumora/render/meshes/MeshLibraries.h>
#include <lumora/scene/animation/Easing.h>
#include <lumora/scene/content/ContentVersion.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::zandel {

namespace {

// EvaluateEaseTime indexes the table of these pairs with the enum value minus Quad, so its rows
// must keep the enum's order from Quad to Bounce.
struct FadeCurves {
    Interpolate::Curve in, out;
};

/// From `AnimEaseFunction::Quad` on.
constexpr FadeCurves Curves[] = {
    {Interpolate::EaseInQuad, Interpolate::EaseOutQuad},   {Interpolate::EaseInCubic, Interpolate::EaseOutCubic},
    {Interpolate::EaseInQuart, Interpolate::EaseOutQuart}, {Interpolate::EaseInQuint, Interpolate::EaseOutQuint},
    {Interpolate::EaseInSine, Interpolate::EaseOutSine},   {Interpolate::EaseInExpo, Interpolate::EaseOutExpo},
    {Interpolate::EaseInCirc, Interpolate::EaseOutCirc},   {Interpolate::EaseInElastic, Interpolate::EaseOutElastic},
    {Interpolate::EaseInBack, Interpolate::EaseOutBack},   {Interpolate::EaseInBounce, Interpolate::EaseOutBounce},
};

} // namespace

// Counts the base part alone; derived tracks add the difference between their size and this one.
void AnimTrack::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(AnimTrack));
    if (m_animation)
        m_animation->Emit(tracer);
}

// Both times are in milliseconds, while Update takes seconds. A time of zero or less completes the
// fade on the next Update.
void AnimTrack::SetEaseParameters(AnimEaseFunction::Enum inFunction, RealFloat inTime,
                                  AnimEaseFunction::Enum outFunction, RealFloat outTime)
{
    m_easeInFunction = inFunction;
    m_easeInTime = inTime;
    m_easeOutFunction = outFunction;
    m_easeOutTime = outTime;
}

void AnimTrack::SetActive(bool active)
{
    // The position is reset only when no fade is running. A fade-in that is turned round at 0.4
    // therefore goes down from 0.4 instead of starting at 1.
    if (!std::exchange(m_fading, true))
        m_fadePosition = m_on ? 1.0f : 0.0f;
    // Switching off leaves m_on set until FadeOut reaches 0, so the track still counts as on while
    // its weight falls.
    m_on = m_on || active;
    m_target = active;
}

// Turns the linear position into a weight. At 0.5, Quad gives 0.25 when fading in and 0.75 when
// fading out.
RealFloat AnimTrack::EvaluateEaseTime(RealFloat position) const
{
    const AnimEaseFunction::Enum function = m_target ? m_easeInFunction : m_easeOutFunction;
    if (function < AnimEaseFunction::Quad)
        return position;
    // Values outside the table must not reach the index below: lower ones fade linearly, higher
    // ones give full weight.
    if (function > AnimEaseFunction::Bounce)
        return 1.0f;

    const FadeCurves& curves = Curves[function - AnimEaseFunction::Quad];
    return (m_target ? curves.in : curves.out)(position, 0.0f, 1.0f, 1.0f);
}

void AnimTrack::Update(RealFloat elapsed)
{
    if (!m_fading)
        return;

    if (m_target)
        FadeIn(elapsed);
    else
        FadeOut(elapsed);
}

void AnimTrack::FadeIn(float elapsed)
{
    // With an ease-in time of 250 and 0.05 seconds elapsed, the position rises by 0.05 * 1000 /
    // 250 = 0.2.
    m_fadePosition = m_easeInTime > 0.0f ? m_fadePosition + elapsed * MillisecondsPerSecond / m_easeInTime : 1.0f;
    if (m_fadePosition >= 1.0f) {
        // The end value is set directly, so a finished fade has a weight of exactly 1 whatever the
        // curve would return.
        m_weight = 1.0f;
        m_fading = false;
    } else {
        m_weight = EvaluateEaseTime(m_fadePosition);
    }
}

void AnimTrack::FadeOut(float elapsed)
{
    m_fadePosition = m_easeOutTime > 0.0f ? m_fadePosition - elapsed * MillisecondsPerSecond / m_easeOutTime : 0.0f;
    if (m_fadePosition <= 0.0f) {
        m_weight = 0.0f;
        // Both flags are cleared before OnEaseOut, so an override finds the track already off and
        // may start it again.
        m_fading = m_on = false;
        OnEaseOut();
    } else {
        m_weight = EvaluateEaseTime(m_fadePosition);
    }
}

void AnimTrack::Sample(float percentage, SkeletalTypes::BoneTransformation* transforms) const
{
    // Without an animation the transformations are left as the caller passed them.
    if (m_animation)
        m_animation->GetTransformations(percentage * m_animation->GetLength(), transforms);
}

bool AnimTrack::Save(Serializer& writer)
{
    // A track without an animation is not written, and the result is false. The first failed write
    // skips the rest.
    return m_animation && writer.WriteAttribute("Anim"_id, m_animation->GetID()) &&
           writer.WriteAttribute("BlendMode"_id, m_blendMode) &&
           writer.WriteAttribute("EaseInFunc"_id, m_easeInFunction) &&
           writer.WriteAttribute("EaseOutFunc"_id, m_easeOutFunction) &&
           writer.WriteAttribute("EaseIn"_id, m_easeInTime) && writer.WriteAttribute("EaseOut"_id, m_easeOutTime);
}

bool AnimTrack::Load(Deserializer& reader)
{
    uint32_t id = 0;
    Ref<SkeletalAnimation> animation;
    // An unknown animation returns before a member is changed.
    if (!reader.ReadAttribute("Anim"_id, id) ||
        !LibraryManager::Instance()->GetCurrentSkeletalAnimationLibrary()->Find(id, animation))
        return false;

    SetAnimation(animation);
    if (!reader.ReadAttribute("BlendMode"_id, m_blendMode))
        return false;
    // Content before EasingOnAllTracks has no easing at this point, which counts as success;
    // AsyncAnimTrack::Load then reads it after the name.
    return reader.GetContentVersionStamp() < ContentStamp::EasingOnAllTracks || LoadEaseParameters(reader);
}

bool AnimTrack::LoadEaseParameters(Deserializer& reader)
{
    return reader.ReadAttribute("EaseInFunc"_id, m_easeInFunction) &&
           reader.ReadAttribute("EaseOutFunc"_id, m_easeOutFunction) &&
           reader.ReadAttribute("EaseIn"_id, m_easeInTime) && reader.ReadAttribute("EaseOut"_id, m_easeOutTime);
}

} // namespace lumora::zandel
