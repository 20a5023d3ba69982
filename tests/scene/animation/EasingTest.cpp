/*
 * Checks the easing curves by their numeric codes against values worked out by hand. Progress
 * removes the begin, change and duration from a result, so that each curve can be treated as a
 * function from 0 to 1. The In curves are compared with formulas, and the other three variants are
 * derived from them by mirroring and halving. Back and elastic need separate numbers for their
 * two-way variants.
 */
#include <lumora/scene/animation/Easing.h>

#include <gtest/gtest.h>

#include <cmath>

namespace lumora::zandel {
namespace {

// None of the three is 0 or 1 and they differ, so a curve that leaves one out or confuses two
// gives a wrong share.
constexpr float Begin = 10, Change = 4, Duration = 2;

/// The share of the change that a curve has made after a share of the duration.
float Progress(int code, float share)
{
    // A quadratic In curve at share 0.5 is asked for time 1 of 2 and returns 10 + 4 * 0.25 = 11,
    // which becomes 0.25.
    return (Interpolate::Tween(share * Duration, Begin, Change, Duration, Interpolate::Function(code)) - Begin) /
           Change;
}

TEST(Easing, EveryCurveRunsFromBeginToEnd)
{
    for (int code = 0; code < Interpolate::FunctionCount; ++code) {
        EXPECT_NEAR(Progress(code, 0), 0, 1e-5) << code;
        EXPECT_NEAR(Progress(code, 1), 1, 1e-5) << code;
    }
}

TEST(Easing, InCurvesHaveTheirShapeAndTheOtherVariantsAreMadeOfIt)
{
    const std::pair<int, double> atThreeQuarters[] = {
        {Interpolate::InQuad, 9. / 16},
        {Interpolate::InCubic, 27. / 64},
        {Interpolate::InQuart, 81. / 256},
        {Interpolate::InQuint, 243. / 1024},
        {Interpolate::InSine, 1 - std::cos(0.375 * M_PI)},
        {Interpolate::InExpo, std::exp2(-2.5)},
        {Interpolate::InCirc, 1 - std::sqrt(7.) / 4},
        {Interpolate::InElastic, std::exp2(-2.5) / 2},
        {Interpolate::InBack, 0.5625 * (2.70158 * 0.75 - 1.70158)},
        {Interpolate::InBounce, 1 - 7.5625 / 16},
    };
    for (const auto& [in, expected] : atThreeQuarters) {
        SCOPED_TRACE(in);
        // The four variants of a family have consecutive codes, beginning with In.
        const int out = in + 1, inOut = in + 2, outIn = in + 3;
        EXPECT_NEAR(Progress(in, 0.75f), expected, 1e-5);
        // Out is In turned by half a circle: Out(0.25) = 1 - In(0.75). For InQuad that is 1 - 9/16
        // = 7/16.
        EXPECT_NEAR(Progress(out, 0.25f), 1 - expected, 1e-5);
        if (in == Interpolate::InElastic || in == Interpolate::InBack)
            continue;
        // InOut runs In at double speed and half height, so 0.375 reads In at 0.75. OutIn puts the
        // Out half first, so 0.125 reads Out at 0.25, and 0.875 reads In at 0.75.
        EXPECT_NEAR(Progress(inOut, 0.375f), expected / 2, 1e-5);
        EXPECT_NEAR(Progress(inOut, 0.625f), 1 - expected / 2, 1e-5);
        EXPECT_NEAR(Progress(outIn, 0.125f), (1 - expected) / 2, 1e-5);
        EXPECT_NEAR(Progress(outIn, 0.875f), (1 + expected) / 2, 1e-5);
    }
    // The mirrored values above reach only the first arc of the bounce; this point lies on the
    // second.
    EXPECT_NEAR(Progress(Interpolate::OutBounce, 0.5f), 0.765625, 1e-5);
}

TEST(Easing, TwoWayBackAndElasticHaveTheirOwnConstants)
{
    // The overshoot is 2.5949094 instead of 1.70158. Share 0.25 is the middle of the first half,
    // so the curve is taken at 0.5 and halved: 0.5 * 0.5² = 0.125 is the factor in front.
    const double back = 0.125 * (3.5949094 / 2 - 2.5949094);
    EXPECT_NEAR(Progress(Interpolate::InOutBack, 0.25f), back, 1e-5);
    EXPECT_NEAR(Progress(Interpolate::InOutBack, 0.75f), 1 - back, 1e-5);
    EXPECT_NEAR(Progress(Interpolate::OutInBack, 0.25f), 0.5 - back, 1e-5);
    EXPECT_NEAR(Progress(Interpolate::OutInBack, 0.75f), 0.5 + back, 1e-5);

    // The period is 0.45 here. At the quarter points the amplitude is 2^-5, halved to 1/64.
    const auto swing = [](double p) { return -std::cos(p * 2 * M_PI / 0.45) / 64; };
    EXPECT_NEAR(Progress(Interpolate::InOutElastic, 0.25f), -swing(0.5), 1e-5);
    EXPECT_NEAR(Progress(Interpolate::InOutElastic, 0.75f), 1 + swing(0.5), 1e-5);
    EXPECT_NEAR(Progress(Interpolate::OutInElastic, 0.25f), 0.5 + swing(0.5), 1e-5);
    EXPECT_NEAR(Progress(Interpolate::OutInElastic, 0.75f), 0.5 + swing(1.5), 1e-5);
}

TEST(Easing, ElasticWithoutAChangeStaysAtTheBeginning)
{
    for (int code = Interpolate::InElastic; code <= Interpolate::OutInElastic; ++code)
        EXPECT_EQ(Interpolate::GetFunction(Interpolate::Function(code))(0.3f, Begin, 0, 1), Begin);
}

TEST(Easing, UnknownCodesAreLinear)
{
    for (const int code : {-1, 0, 41})
        EXPECT_EQ(Progress(code, 0.25f), 0.25f);
}

} // namespace
} // namespace lumora::zandel
