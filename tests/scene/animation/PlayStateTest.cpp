/*
 * Checks playback in two layers: PlayPercentageState moves a percentage through a range, and
 * AnimationPlayState adds frames, easing, a delay and events. The first layer is tested with a
 * table of single steps. For the second, the fixture turns events into letters in a string, so
 * that their number, order and frame can be compared. Time advances only when a new frame has
 * begun, and the end of a range or lap is announced in the frame after the one that reached it.
 */
#include <lumora/foundation/diagnostics/Statistics.h>
#include <lumora/scene/animation/AnimationPlayState.h>
#include <lumora/scene/content/Host.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lumora::test {
namespace {

using namespace zandel;
using Mode = AnimationPlayMode;

// A step is elapsed / duration * speed, so 0.5 s of 2 s moves 0.25. The sign of the speed follows
// the range: from 1 to 0 a speed of 1 becomes -1. Once stops exactly at the end. A loop keeps the
// remainder: 0.25 + 1.625 is 1.125 past 0.75, and after two laps of 0.5 the remaining 0.125 gives
// 0.375. Without a usable duration, a range or a finite step, the state goes to the end and stops,
// even in a repeating mode.
TEST(PlayPercentageStateTest, OneStepOverTheEndOfTheRange)
{
    const struct {
        const char* name;
        Mode::Enum mode;
        float duration, start, end, speed, elapsed;
        float percentage, speedAfter;
        bool reachedEnd, playing;
    } cases[] = {
        {"short of the end", Mode::Once, 2, 0, 1, 1, 0.5f, 0.25f, 1, false, true},
        {"backwards", Mode::Once, 2, 1, 0, 1, 0.5f, 0.75f, -1, false, true},
        {"once", Mode::Once, 1, 0, 0.5f, 1, 0.75f, 0.5f, 1, true, false},
        {"loop, exactly", Mode::Loop, 1, 0, 1, 1, 1, 0, 1, true, true},
        {"loop, several laps", Mode::Loop, 1, 0.25f, 0.75f, 1, 1.625f, 0.375f, 1, true, true},
        {"loop backwards", Mode::Loop, 1, 1, 0, 1, 1.125f, 0.875f, -1, true, true},
        {"loop against its range", Mode::Loop, 1, 0.25f, 0.75f, -1, 0.125f, 0.375f, -1, true, true},
        {"ping-pong", Mode::PingPong, 1, 0, 1, 1, 1.25f, 0.75f, -1, true, true},
        {"ping-pong scales the overshoot", Mode::PingPong, 1, 0, 1, 2, 0.625f, 0.5f, -2, true, true},
        {"ping-pong, 1.25 lengths over", Mode::PingPong, 1, 0, 1, 1, 2.25f, 0.75f, -1, true, true},
        {"ping-pong, 2 lengths over", Mode::PingPong, 1, 0, 1, 1, 3, 0, -1, true, true},
        {"ping-pong, 2.25 lengths over", Mode::PingPong, 1, 0, 1, 1, 3.25f, 0.25f, 1, true, true},
        {"ping-pong, 3 lengths over", Mode::PingPong, 1, 0, 1, 1, 4, 1, 1, true, true},
        {"ping-pong, beyond counting", Mode::PingPong, 1, 0, 1, 1, 0x1p40f, 0, -1, true, true},
        {"an unknown mode runs on", Mode::Enum(7), 1, 0, 1, 1, 1.5f, 1.5f, 1, true, true},
        {"not playing", Mode::None, 1, 0.25f, 1, 1, 2, 0.25f, 1, false, false},
        {"no duration", Mode::Loop, 0, 0, 1, 1, 0, 1, 1, true, false},
        {"a duration that is no number", Mode::Once, NAN, 0, 1, 1, 0.1f, 1, 1, true, false},
        {"nothing to loop", Mode::Loop, 1, 0.5f, 0.5f, 1, 0.1f, 0.5f, 1, true, false},
        {"nothing to ping-pong", Mode::PingPong, 1, 0.5f, 0.5f, 1, 0.1f, 0.5f, 1, true, false},
        {"an endless step", Mode::PingPong, 1, 0, 1, 1, INFINITY, 1, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayPercentageState state;
        // PlayRange takes these by reference and may change them, so each case works on its own
        // variables.
        RealFloat start = c.start, end = c.end, speed = c.speed;
        state.PlayRange(c.duration, start, end, speed, c.mode);

        EXPECT_EQ(state.BeginNewFrame(c.elapsed), c.reachedEnd);
        EXPECT_EQ(float(state.GetPercentage()), c.percentage);
        EXPECT_EQ(float(state.GetSpeed()), c.speedAfter);
        // Pause tells whether the state was still playing. It is called last, after position and
        // speed have been read.
        EXPECT_EQ(state.Pause(), c.playing);
    }
}

TEST(PlayPercentageStateTest, ARangeFromTheCurrentPercentageIsWrittenBack)
{
    PlayPercentageState state;
    state.SetPercentage(0.75f);
    // A start of -1 stands for the current percentage, 0.75. The end, 0.25, lies below it, so the
    // speed turns to -2, and both results are written back to the caller.
    RealFloat start = -1.0f, end = 0.25f, speed = 2.0f;
    state.PlayRange(1.0f, start, end, speed, Mode::Once);
    EXPECT_EQ(start, 0.75f);
    EXPECT_EQ(speed, -2.0f);

    // With both ends at -1 the range is 0.75 to 0.75. It has no length, so the first step already
    // reaches its end.
    start = end = -1.0f;
    state.PlayRange(1.0f, start, end, speed, Mode::Once);
    EXPECT_TRUE(state.BeginNewFrame(0.1f));
    EXPECT_EQ(state.GetPercentage(), 0.75f);
}

class PlayStateTest : public testing::Test {
protected:
    PlayStateTest()
    {
        state.Looped.Subscribe(this, &PlayStateTest::OnLooped);
        state.Ended.Subscribe(this, &PlayStateTest::OnEnded);
        state.DelayEnded.Subscribe(this, &PlayStateTest::OnDelayEnded);
    }

    // Update moves the state only once in a frame, so a new frame has to begin first; otherwise a
    // repeated call would have no effect.
    bool Frame(float elapsed)
    {
        Statistics::Instance().BeginFrame();
        return state.Update(elapsed, 0.0f);
    }

    void OnLooped() { events += 'L'; }
    void OnEnded() { events += 'E'; }
    void OnDelayEnded() { events += 'D'; }

    AnimationPlayState state;
    std::string events;
};

TEST_F(PlayStateTest, AdvancesOncePerFrameAndReportsALoopOneFrameLate)
{
    state.PlayRange(2.0f, 0.0f, 1.0f, 1.0f, Mode::Loop, Interpolate::Linear, 0.0f);
    for (const float expected : {0.25f, 0.5f, 0.75f, 0.0f}) {
        EXPECT_TRUE(Frame(0.5f));
        // This second update in the same frame must not add another 0.25.
        EXPECT_TRUE(state.Update(0.5f, 0.0f));
        EXPECT_EQ(float(state.GetPercentage()), expected);
    }
    // The fourth frame has already wrapped from 1 to 0, but the loop is announced only by the next
    // one, even if no time passes in it. That frame's update also returns false.
    EXPECT_EQ(events, "");
    EXPECT_FALSE(Frame(0.0f));
    EXPECT_EQ(events, "L");
}

TEST_F(PlayStateTest, PingPongTurnsAtBothEndsAndReportsEachTurnAFrameLate)
{
    state.PlayRange(1.0f, 0.0f, 1.0f, 1.0f, Mode::PingPong, Interpolate::Linear, 0.0f);
    // At 0.25 per frame the end is reached in the fourth frame and reported in the fifth, on the
    // way back. The turn at 0 is reported in the ninth, and after two turns the speed is positive
    // again.
    const struct {
        float percentage;
        const char* events;
    } frames[] = {{0.25f, ""}, {0.5f, ""},   {0.75f, ""}, {1.0f, ""},   {0.75f, "L"},
                  {0.5f, "L"}, {0.25f, "L"}, {0.0f, "L"}, {0.25f, "LL"}};
    for (const auto& expected : frames) {
        Frame(0.25f);
        EXPECT_EQ(float(state.GetPercentage()), expected.percentage);
        EXPECT_EQ(events, expected.events);
    }
    EXPECT_EQ(float(state.GetPlaybackSpeed()), 1.0f);
}

TEST_F(PlayStateTest, EasesWhatIsReadAndEndsOnceUnlessInterrupted)
{
    state.PlayRange(1.0f, 0.0f, 1.0f, 1.0f, Mode::Once, Interpolate::EaseInQuad, 0.0f);
    Frame(0.5f);
    // The easing applies to the value that is read: half the way gives 0.5² = 0.25.
    EXPECT_EQ(state.GetPercentage(), 0.25f);
    // The first of these frames reaches the end, the second reports it, and the third must not
    // report it again.
    for (int i = 0; i < 3; ++i)
        Frame(0.5f);
    EXPECT_EQ(events, "E");

    state.PlayRange(1.0f, 0.0f, 1.0f, 1.0f, Mode::Once, nullptr, 0.0f);
    Frame(1.0f);
    // Setting the percentage between reaching the end and the next frame cancels the pending
    // event, so no second E appears. Without an easing function the value is read back unchanged.
    state.SetPercentage(0.5f);
    EXPECT_TRUE(Frame(1.0f));
    EXPECT_EQ(state.GetPercentage(), 0.5f);
    EXPECT_EQ(events, "E");
}

TEST_F(PlayStateTest, ADelayKeepsFramesComingAndItsEndIsAnnouncedFromThenOn)
{
    state.PlayRange(4.0f, 0.0f, 1.0f, 1.0f, Mode::Once, Interpolate::Linear, 1.0f);
    // The flag is cleared so that only the waiting frame can set it. Nothing moves during a delay,
    // and without a request for another frame the delay could not run out.
    Dirty::ClearDirty();
    EXPECT_FALSE(Frame(0.5f));
    EXPECT_TRUE(Dirty::IsDirty());
    EXPECT_EQ(events, "");

    Frame(0.5f);
    Frame(0.5f);
    // The second frame completes the delay and also plays its own 0.5 s. With the third that makes
    // 1 s of 4, or 0.25. The end of the delay is announced in both frames.
    EXPECT_EQ(state.GetPercentage(), 0.25f);
    EXPECT_EQ(events, "DD");
}

} // namespace
} // namespace lumora::test
