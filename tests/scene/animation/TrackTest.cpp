/*
 * Checks the animation tracks: their fades, playback, events and saved form. The fixture puts one
 * small animation into the current library, where loaded tracks look it up by its ID, and gives it
 * positions from which the sampled frame can be read directly. Synchronous tracks take their state
 * from animated properties at a given frame, while asynchronous ones are started with PlayRange
 * and advanced by elapsed time. The loading tests assemble records from the fixture's pieces and
 * compare them with what is saved.
 */
#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/render/meshes/MeshLibraries.h>
#include <lumora/scene/animation/AsyncAnimTrack.h>
#include <lumora/scene/animation/SyncAnimTrack.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::test {
namespace {

using namespace zandel;
using namespace content;
using Bone = SkeletalTypes::BoneTransformation;

class TrackTest : public EngineTest {
protected:
    static constexpr uint32_t AnimationId = 7;

    /// Two seconds, in which one bone stands at x = 0, 10, 20 and 30.
    TrackTest()
    {
        // The four keyframes at two per second last 2 s. Between them x is 40 times the
        // percentage: 0.25 gives 10, and 0.375, halfway to the next keyframe, gives 15.
        animation->ID = AnimationId;
        animation->SetFramerate(2.0f);
        for (const float x : {0.0f, 10.0f, 20.0f, 30.0f}) {
            Bone bone;
            bone.translation.x = x;
            animation->SetKeyframe(&bone, 1);
        }
        LibraryManager::Instance()->GetCurrentSkeletalAnimationLibrary()->Add(animation.Get(), false);
    }

    void Frame(AsyncAnimTrack& track, float elapsed)
    {
        BeginFrame(device);
        track.Update(elapsed, 0.0f);
    }

    // One Bone is enough as the target because the animation has a single bone.
    template <class Track>
    static float SampleX(const Track& track)
    {
        Bone bone;
        track.EvaluateTransforms(&bone);
        return bone.translation.x;
    }

    static Bytes Head(uint32_t id = AnimationId) { return Attribute("Anim", Raw(id)) + Attribute("BlendMode", Raw(1)); }

    // The two times are milliseconds, while Update takes seconds.
    static Bytes Easing()
    {
        return Attribute("EaseInFunc", Raw(3)) + Attribute("EaseOutFunc", Raw(4)) + Attribute("EaseIn", Raw(500.0f)) +
               Attribute("EaseOut", Raw(250.0f));
    }

    const Bytes name = Attribute("Name", Utf16(u"wave"));
    const Bytes defaults = Attribute("DefaultEnabled", Raw(true)) + Attribute("DefaultPlaybackPercent", Raw(0.25f));
    Ref<SkeletalAnimation> animation = new SkeletalAnimation;
    RecordingDevice device;
};

TEST_F(TrackTest, FadesByItsCurvesAndTurnsAroundWhereItIs)
{
    AnimTrack track;
    track.SetEaseParameters(AnimEaseFunction::Quad, 500.0f, AnimEaseFunction::Quad, 1000.0f);
    track.SetActive(true);
    // The fade-in lasts 0.5 s, so 0.125 s is a share of 0.25 and gives 0.25² = 0.0625; twice that
    // time gives 0.5² = 0.25.
    for (const float weight : {0.0625f, 0.25f}) {
        track.Update(0.125f);
        EXPECT_EQ(float(track.GetWeight()), weight);
    }

    track.SetActive(false);
    track.Update(0.25f);
    // The share of the fade is kept, not the weight. Being halfway in leaves 0.5 s of the 1 s
    // fade-out; after 0.25 s a share of 0.25 remains, and the Out curve makes 0.4375 of it. The
    // track stays active until the weight is 0.
    EXPECT_EQ(track.GetWeight(), 0.25f * (2.0f - 0.25f));
    EXPECT_TRUE(track.IsActive());
    track.Update(0.25f);
    EXPECT_EQ(track.GetWeight(), 0.0f);
    EXPECT_FALSE(track.IsActive());

    track.SetActive(true);
    track.Update(0.5f);
    track.SetActive(false);
    track.Update(0.5f);
    EXPECT_EQ(track.GetWeight(), 0.75f);
}

TEST_F(TrackTest, EachCodeSelectsItsFamilyOfCurves)
{
    for (uint32_t code = 0; code <= 13; ++code) {
        const auto function = AnimEaseFunction::Enum(code);
        for (const bool in : {true, false}) {
            AnimTrack track;
            track.SetEaseParameters(in ? function : AnimEaseFunction::None, 1.0f,
                                    in ? AnimEaseFunction::None : function, 1.0f);
            track.SetActive(in);
            // Codes below 3 are linear. From 3 on each code owns four curves, the first for fading
            // in and the second for fading out: code 4 gives curves 5 and 6. Code 13 is past the
            // last family and yields the full weight at once.
            const auto curve = Interpolate::Function(code < 3 ? 0 : (code - 3) * 4 + (in ? 1 : 2));
            const float expected = code == 13 ? 1.0f : Interpolate::GetFunction(curve)(0.3f, 0.0f, 1.0f, 1.0f);
            EXPECT_EQ(float(track.EvaluateEaseTime(0.3f)), expected) << code;
        }
    }
}

TEST_F(TrackTest, ASynchronousTrackAndItsCopyFollowTheirControllers)
{
    SyncAnimTrack source;
    source.SetAnimation(animation);
    source.SetEaseParameters(AnimEaseFunction::None, 0.0f, AnimEaseFunction::None, 1000.0f);
    Animate(source.AnimationEnabled, {false, true, false, true});
    Animate(source.AnimationPercentage, {0.0f, 0.375f});

    // The copy has to follow its own controllers. Only the copy is updated, so the source still
    // samples at 0.
    SyncAnimTrack track(source);
    track.Update(0.5f, 0.0f);
    EXPECT_FALSE(track.IsActive());
    track.Update(0.5f, 1.0f);
    EXPECT_EQ(track.GetWeight(), 1.0f);
    EXPECT_EQ(SampleX(track), 15.0f);
    EXPECT_EQ(SampleX(source), 0.0f);

    // Switched on again in the middle of its fade-out, it finishes that first.
    for (const auto& [frame, weight] : {std::pair(2.0f, 0.5f), {3.0f, 0.0f}, {3.0f, 1.0f}}) {
        // The second value is the frame at which the controllers are read, while the fade advances
        // by the elapsed 0.5 s.
        track.Update(0.5f, frame);
        EXPECT_EQ(float(track.GetWeight()), weight);
    }
}

TEST_F(TrackTest, AnAsynchronousTrackPlaysAtTheFrameRateAndPassesItsEventsOn)
{
    struct Counter {
        void Count() { ++count; }
        int count = 0;
    } ended;

    AsyncAnimTrack source;
    source.SetAnimation(animation);
    AsyncAnimTrack track(source);
    track.Ended.Subscribe(&ended, &Counter::Count);
    track.PlayRange(0.0f, 0.5f, AnimationPlayMode::Once, 1.0f, Interpolate::Linear, 0.0f);
    EXPECT_FALSE(source.IsPlaying());

    // Half a second of the 2 s animation is a percentage of 0.25, or x = 10. The next frame would
    // reach 0.75 but is held at the range's end, 0.5, and the one after it raises Ended. The track
    // stays active at its last pose.
    Frame(track, 0.5f);
    EXPECT_EQ(SampleX(track), 10.0f);
    Frame(track, 1.0f);
    Frame(track, 1.0f);
    EXPECT_EQ(SampleX(track), 20.0f);
    EXPECT_EQ(ended.count, 1);
    EXPECT_TRUE(track.IsActive());
}

TEST_F(TrackTest, ADelayedTrackComesOnLateAndCanBeStopped)
{
    AsyncAnimTrack track;
    track.SetAnimation(animation);
    track.PlayRange(0.0f, 1.0f, AnimationPlayMode::Loop, 1.0f, Interpolate::Linear, 1.0f);
    // The delay is 1 s, so the track is still inactive after the first half and comes on with the
    // second.
    Frame(track, 0.5f);
    EXPECT_FALSE(track.IsActive());
    Frame(track, 0.5f);
    EXPECT_TRUE(track.IsActive());

    track.Stop();
    Frame(track, 0.5f);
    Frame(track, 0.5f);
    EXPECT_FALSE(track.IsActive());
}

TEST_F(TrackTest, ALoopWithoutARangeStandsStill)
{
    TraceCapture traces;
    AsyncAnimTrack track;
    // A range without length is treated as a position to go to: the track becomes active at 0.5
    // but does not play.
    track.PlayRange(0.5f, 0.5f, AnimationPlayMode::Loop, 1.0f, Interpolate::Linear, 0.0f);
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "start == end!  Calling SetPlaybackPercentage instead\n"));
    EXPECT_TRUE(track.IsActive());
    EXPECT_FALSE(track.IsPlaying());
    EXPECT_EQ(track.GetPlaybackPercentage(), 0.5f);
}

TEST_F(TrackTest, AnAsynchronousTrackLoadsWhatItsStampHolds)
{
    const Bytes all = Head() + Easing() + name + defaults;
    const Bytes unset = Attribute("DefaultEnabled", Raw(false)) + Attribute("DefaultPlaybackPercent", Raw(0.0f));
    for (const uint32_t stamp : {9u, 10u, 11u}) {
        SCOPED_TRACE(stamp);
        AsyncAnimTrack track;
        ASSERT_TRUE(track.Load(*OpenRecords(all, stamp)));
        // The defaults count only from stamp 11 on. Under 9 and 10 the same records load, but the
        // defaults stay unset, and saving writes them as false and 0. When they are read, the
        // track starts active at 0.25, which is x = 10.
        EXPECT_EQ(SavedBy(track), stamp == 11 ? all : Head() + Easing() + name + unset);
        EXPECT_EQ(track.IsActive(), stamp == 11);
        EXPECT_EQ(SampleX(track), stamp == 11 ? 10.0f : 0.0f);
    }

    // A required record that is absent makes loading fail: the name, the defaults at stamp 11, and
    // the easing even at stamp 9.
    EXPECT_FALSE(AsyncAnimTrack().Load(*OpenRecords(Head() + Easing() + defaults)));
    EXPECT_FALSE(AsyncAnimTrack().Load(*OpenRecords(Head() + Easing() + name, 11)));
    EXPECT_FALSE(AsyncAnimTrack().Load(*OpenRecords(Head() + name, 9)));
}

TEST_F(TrackTest, ASynchronousTrackIsSavedAsItWasLoaded)
{
    const Bytes records =
        Head() + Easing() + PropertyTag("AnimationEnabled", Raw(true)) + PropertyTag("AnimationPercentage", Raw(0.5f));
    SyncAnimTrack track;
    ASSERT_TRUE(track.Load(*OpenRecords(records)));
    EXPECT_EQ(SavedBy(track), records);
}

TEST_F(TrackTest, ATrackWhoseAnimationIsMissingLoadsAndPlaysButIsNotSaved)
{
    // No animation in the library has this ID. Loading accepts that and the track samples as 0,
    // but saving fails.
    const Bytes records = Head(AnimationId + 1) + Easing() + name + defaults;
    SyncAnimTrack synchronous;
    EXPECT_TRUE(synchronous.Load(*OpenRecords(records)));
    EXPECT_EQ(SampleX(synchronous), 0.0f);
    EXPECT_EQ(SavedBy(synchronous), "failed");

    AsyncAnimTrack track;
    EXPECT_TRUE(track.Load(*OpenRecords(records)));
    EXPECT_EQ(SavedBy(track), "failed");
    track.SetAnimation(nullptr);
    track.PlayRange(0.0f, 1.0f, AnimationPlayMode::PingPong, 1.0f, Interpolate::Linear, 0.0f);
    // Without an animation there is no duration, so even a step of 0 s goes straight to the end of
    // the range, and the ping-pong does not turn back.
    Frame(track, 0.0f);
    EXPECT_EQ(track.GetPlaybackPercentage(), 1.0f);
    EXPECT_EQ(SampleX(track), 0.0f);
}

} // namespace
} // namespace lumora::test
