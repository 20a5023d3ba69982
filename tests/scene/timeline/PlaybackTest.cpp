/*
 * Advances a timeline's clock by given seconds and checks the frame it reaches under the playback
 * modes, a delay, an eased map, a parent's clock and a custom controller. The fixture uses up the
 * first update, which only starts the clock, so that the seconds in a test count in full. Nothing
 * is drawn; requests for a redraw are seen through the shared dirty flag, which a test must clear
 * before the step it checks.
 */
#include "support/SceneBuilder.h"

#include <lumora/scene/content/Host.h>

#include <gtest/gtest.h>

namespace lumora::test {
namespace {

using namespace zandel;

/// Its root runs from frame 0 to frame 10, at one frame a second, and has just started.
class PlaybackTest : public testing::Test {
protected:
    PlaybackTest()
    {
        root->TimelineInFrame = 0.0f;
        root->InFrame = 0.0f;
        root->Duration = 10.0f;
        root->TimelineDuration = 100.0f;
        root->FramesPerSecond = 1.0f;
        // The first update leaves the frame at 0 however long it lasts. Without it, the first step
        // of a test would not move the clock.
        Advance(99);
    }

    float Advance(float seconds)
    {
        root->Update(device, seconds);
        return root->GetFrame();
    }

    GraphicsDevice device;
    Ref<Timeline> root = new Timeline;
};

TEST_F(PlaybackTest, EachModeHandlesTheEndOfTheRange)
{
    EXPECT_EQ(root->GetFrame(), 0.0f);

    constexpr int Once = 0, Loop = 1, PingPong = 2, Other = 7;
    // Frame, speedAfter and playing are the expected results. Loop from 1 at speed 2 for 3 seconds
    // gives 7; from 9 for 1 second it reaches 10, which counts as 0. PingPong turns 12 into 8 and
    // reverses the speed, Once stops at the end, and an unknown mode runs past it to 14. Negative
    // time moves nothing.
    const struct {
        int mode;
        float speed, from, seconds;
        float frame, speedAfter;
        bool playing;
    } cases[] = {
        {Loop, 2, 1, 3, 7, 2, true},      {Loop, 1, 9, 1.5f, 0.5f, 1, true}, {Loop, 1, 9, 1, 0, 1, true},
        {Loop, -1, 1, 3, 8, -1, true},    {Loop, 1, 0, 34, 4, 1, true},      {Once, 1, 9, 5, 10, 1, false},
        {Once, -1, 2, 5, 0, -1, false},   {PingPong, 1, 9, 3, 8, -1, true},  {PingPong, -1, 1, 4, 3, 1, true},
        {PingPong, 1, 0, 20, 0, 1, true}, {PingPong, 1, 0, 23, 7, -1, true}, {Other, 1, 9, 5, 14, 1, true},
        {Loop, 1, 4, -1, 4, 1, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        root->PlaybackMode = test.mode;
        root->PlaybackSpeed = test.speed;
        root->SetFrame(test.from);
        root->Play();
        EXPECT_EQ(Advance(test.seconds), test.frame);
        EXPECT_EQ(root->PlaybackSpeed.GetValue(), test.speedAfter);
        EXPECT_EQ(root->PlaybackState.GetValue(), test.playing);
    }

    // A range from 3 to 3 has no length to wrap in, so the frame goes from 8 to 3 and playback
    // stops.
    EXPECT_TRUE(root->UpdateTimeline(PlaybackMode::Loop, 0.0f, 3.0f, 3.0f, 8.0f));
    EXPECT_EQ(root->GetFrame(), 3.0f);
    EXPECT_EQ(root->PlaybackState.GetValue(), 0);
}

TEST_F(PlaybackTest, OnlyAMovingClockAsksForRedraws)
{
    Dirty::ClearDirty();
    Advance(1);
    EXPECT_TRUE(Dirty::IsDirty());

    root->Stop();
    Dirty::ClearDirty();
    EXPECT_EQ(Advance(1), 1.0f);
    EXPECT_FALSE(Dirty::IsDirty());

    Timeline& child = Add<Timeline>(*root);
    root->Play();
    root->Reset();
    // After a reset the next update again only starts the clock, so the second is not counted.
    EXPECT_EQ(Advance(1), 0.0f);
    EXPECT_EQ(child.GetFrame(), 0.0f);
}

TEST_F(PlaybackTest, ADelayIsUsedUpBeforeTheFrameMoves)
{
    root->PlaybackSpeed = 2.0f;
    root->SetFrameDelay(5.0f);
    Dirty::ClearDirty();
    // The delay is not scaled by the speed. Three seconds leave 2 of the 5; the next three use
    // those up and move the frame by 1 * 2 = 2. Redraws are requested even while the frame waits.
    EXPECT_EQ(Advance(3), 0.0f);
    EXPECT_TRUE(Dirty::IsDirty());
    EXPECT_EQ(Advance(3), 2.0f);
    EXPECT_EQ(Advance(3), 8.0f);
}

TEST_F(PlaybackTest, TheTimeMapEasesOnlyTheMappedFrame)
{
    const ProbeNode& child = Add<ProbeNode>(*root);
    root->SetFrame(20.0f);
    root->SetTimeMapFunction(Interpolate::InQuad, 10.0f, 20.0f);
    // The arguments are a start and a length. Frame 20 is halfway through 10 to 30, and 0.5
    // squared is 0.25, so the result is 10 + 20 * 0.25 = 15. Children still receive frame 20.
    EXPECT_EQ(root->GetMappedFrame(), 15.0f);
    Advance(0);
    EXPECT_EQ(child.lastFrame, 20.0f);

    root->SetFrame(31.0f);
    EXPECT_EQ(root->GetMappedFrame(), 31.0f);
    root->SetTimeMapFunction(Interpolate::InQuad, 41.0f, -20.0f);
    // A negative length runs backwards from 41 to 21: frame 31 is halfway, giving 41 - 20 * 0.25 =
    // 36. The far end, 21, is outside the range.
    EXPECT_EQ(root->GetMappedFrame(), 36.0f);
    root->SetFrame(21.0f);
    EXPECT_FALSE(root->FrameInMappedRange());
}

TEST_F(PlaybackTest, SynchronousChildrenFollowTheirParentAndTheOthersTheirOwnClock)
{
    Timeline& follower = Add<Timeline>(*root);
    Timeline& loner = Add<Timeline>(*root);
    for (Timeline* child : {&follower, &loner}) {
        child->InFrame = 22.0f;
        child->Duration = 1000.0f;
        child->TimelineInFrame = 100.0f;
        child->TimelineDuration = 5.0f;
    }
    loner.Synchronous = false;
    root->TimelineInFrame = 20.0f;
    root->TimelineDuration = 11.0f;
    root->SetFrame(20.0f);

    root->UpdateSynchronous(device, 1.0f);
    // The root is at 21, before the follower's InFrame of 22. The loner has just had its first
    // update and stands at its start.
    EXPECT_FALSE(follower.RenderEnabled());
    EXPECT_EQ(loner.GetFrame(), 100.0f);

    root->UpdateSynchronous(device, 3.0f);
    // The root is at 24, so the follower shows 100 + (24 - 22) = 102. The loner ignores that and
    // gains 90 frames in 3 seconds at its own rate.
    EXPECT_EQ(follower.GetFrame(), 102.0f);
    EXPECT_EQ(loner.GetFrame(), 190.0f);

    root->UpdateSynchronous(device, 3.0f);
    // At 27 the follower would be at 105, the end of its 5 frames, which no longer belongs to it.
    EXPECT_FALSE(follower.RenderEnabled());
    root->UpdateSynchronous(device, 4.0f);
    // 27 + 4 = 31 wraps by the root's Duration of 10 to 21.
    EXPECT_EQ(root->GetFrame(), 21.0f);
}

TEST_F(PlaybackTest, ACustomControllerReplacesTheModeAndHearsOfTheEnd)
{
    struct Clamp : TimelineController {
        void ProcessPlaybackMode(Timeline*, const RealFloat&, const RealFloat&, const RealFloat& end,
                                 RealFloat& frame) override
        {
            frame = std::min<float>(frame, end - 1.0f);
        }
        void OnTimelineDestroyed() override { orphaned = true; }
        bool orphaned = false;
    };

    const Ref<Clamp> controller = new Clamp;
    root->SetCustomController(controller);
    EXPECT_EQ(Advance(15), 9.0f);
    // The clone dies at the end of this statement. As it does not share the controller, the
    // controller must not be told of its end.
    EXPECT_FALSE(zandel_cast<Timeline>(root->Clone())->GetCustomController());
    EXPECT_FALSE(controller->orphaned);
    root.Reset();
    // The timeline has to report its end and also give up its reference.
    EXPECT_TRUE(controller->orphaned && controller->IsUnique());
}

} // namespace
} // namespace lumora::test
