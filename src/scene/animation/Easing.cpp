/*
 * Computes easing curves, stateless functions that share one convention: t is the time passed, b
 * the start value, c the total change and d the duration. Each runs from b at t = 0 to about b + c
 * at t = d. In curves start slowly, Out curves arrive slowly, and the InOut and OutIn forms join
 * two half-size curves at d / 2. GetFunction picks a curve by its enum value and Tween calls it at
 * once. The duration must not be 0, since the curves divide by it, and t is not clamped.
 */
#include <lumora/scene/animation/Easing.h>

#include <cmath>
#include <iterator>

namespace lumora::zandel {
namespace {

// Authored animations were made with these short forms of pi, so they stay short.
constexpr float QuarterTurn = 1.570795f;
constexpr float HalfTurn = 3.14159f;
constexpr float FullTurn = 6.28318f;

/// How often an exponential curve doubles over its duration.
constexpr float Octaves = 10;

// Periods are shares of the duration: 0.3 fits three and a third swings into it.
constexpr float ElasticPeriod = 0.3f;
constexpr float TwoWayElasticPeriod = 0.45f;

/// The cubic that backs off before it leaves (In), or overshoots before it arrives (Out).
struct BackCurve {
    // The slope must be the overshoot plus 1, so that In(1) is 1 and Out(-1) is -1 and the curves
    // meet their end values. In(p) is negative while p is below overshoot / slope, about 0.63 for
    // Back.
    float overshoot, slope;

    constexpr float In(float p) const { return p * p * (slope * p - overshoot); }
    constexpr float Out(float p) const { return p * p * (slope * p + overshoot); }
};

constexpr BackCurve Back = {1.70158f, 2.70158f};
constexpr BackCurve TwoWayBack = {2.5949094f, 3.5949094f};

/// One parabola of the bouncing ball.
struct Hop {
    // A hop covers progress up to `end`; its parabola has its lowest value, `top`, at `middle`.
    float end, middle, top;
};

// Shared by the four hops and matched to their bounds: 7.5625 * 0.36363637 squared is 1, so the
// first fall lands on the target. The second starts there too: 0.1818 from its middle it gives
// 0.25 + 0.75.
constexpr float Gravity = 7.5625f;
constexpr Hop Hops[] = {
    {0.36363637f, 0, 0},
    {0.72727275f, 0.54545456f, 0.75f},
    {0.90909094f, 0.8181818f, 0.9375f},
    {1, 0.95454544f, 0.984375f},
};

float Sin(double angle)
{
    // The sine is taken in double precision and rounded once; the float overload could change the
    // last digits of existing curves.
    return static_cast<float>(std::sin(angle));
}

float Cos(double angle)
{
    return static_cast<float>(std::cos(angle));
}

float Exp2(double exponent)
{
    return static_cast<float>(std::pow(2.0, exponent));
}

/// The height of the unit circle at `x`.
float Arc(float x)
{
    // Needs x from -1 to 1. Beyond that the radicand is negative, so the circular curves need t
    // between 0 and d.
    return SquareRoot(1 - x * x);
}

/// Progress from 0 to 2, for the curves that change over in the middle.
float Halves(float t, float d)
{
    return t / (d * 0.5f);
}

/// A sine of the given period that has its full amplitude at `growth` 0 and has all but died away at -1.
float Swing(float amplitude, float growth, float time, float period)
{
    // The quarter-period shift makes the sine -1 at time 0, so an elastic curve starts or arrives
    // with its full amplitude. At growth -1 the factor is 2 to the power -10, or 1/1024.
    return amplitude * Exp2(growth * Octaves) * Sin((time - period * 0.25f) * FullTurn / period);
}

} // namespace

// The table must follow the order of the Function enum. Its size is fixed by FunctionCount, so a
// new enum value without an entry would yield a null pointer. Values outside the range fall back
// to Linear.
Interpolate::Curve Interpolate::GetFunction(Function function)
{
    // clang-format off
    static constexpr Curve Curves[FunctionCount] = {
        Linear,
        EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseOutInQuad,
        EaseInCubic, EaseOutCubic, EaseInOutCubic, EaseOutInCubic,
        EaseInQuart, EaseOutQuart, EaseInOutQuart, EaseOutInQuart,
        EaseInQuint, EaseOutQuint, EaseInOutQuint, EaseOutInQuint,
        EaseInSine, EaseOutSine, EaseInOutSine, EaseOutInSine,
        EaseInExpo, EaseOutExpo, EaseInOutExpo, EaseOutInExpo,
        EaseInCirc, EaseOutCirc, EaseInOutCirc, EaseOutInCirc,
        EaseInElastic, EaseOutElastic, EaseInOutElastic, EaseOutInElastic,
        EaseInBack, EaseOutBack, EaseInOutBack, EaseOutInBack,
        EaseInBounce, EaseOutBounce, EaseInOutBounce, EaseOutInBounce,
    };
    // clang-format on
    return function > None && function < FunctionCount ? Curves[function] : Linear;
}

RealFloat Interpolate::Tween(RealFloat t, RealFloat b, RealFloat c, RealFloat d, Function function)
{
    return GetFunction(function)(t, b, c, d);
}

// With b = 10, c = 20 and d = 4, t = 1 gives 15.
float Interpolate::Linear(float t, float b, float c, float d)
{
    return c * t / d + b;
}

float Interpolate::EaseInQuad(float t, float b, float c, float d)
{
    const float p = t / d;
    return b + c * p * p;
}

float Interpolate::EaseOutQuad(float t, float b, float c, float d)
{
    const float p = t / d;
    // Equals 1 - (1 - p) squared, scaled by c: halfway it has covered 0.75 of the change.
    return b - c * p * (p - 2);
}

float Interpolate::EaseInOutQuad(float t, float b, float c, float d)
{
    const float p = Halves(t, d), h = c * 0.5f;
    // Both forms give b + h at p = 1, so the curve has no step in the middle. At p = 1.5 it has
    // covered 0.875 of the change.
    return p < 1 ? b + h * p * p : b - h * ((p - 1) * (p - 3) - 1);
}

float Interpolate::EaseOutInQuad(float t, float b, float c, float d)
{
    const float p = Halves(t, d), q = p - 1, h = c * 0.5f;
    // Squaring loses the sign of q, so each half needs its own form; both are flat where they
    // meet.
    return p < 1 ? b - h * (q * q - 1) : b + h * (1 + q * q);
}

float Interpolate::EaseInCubic(float t, float b, float c, float d)
{
    const float p = t / d;
    return b + c * p * p * p;
}

float Interpolate::EaseOutCubic(float t, float b, float c, float d)
{
    // q runs from -1 to 0, which turns the In curve round: halfway, 1 - 0.125 gives 0.875.
    const float q = t / d - 1;
    return b + c * (q * q * q + 1);
}

float Interpolate::EaseInOutCubic(float t, float b, float c, float d)
{
    const float p = Halves(t, d), r = p - 2, h = c * 0.5f;
    // r runs from -1 to 0 over the second half; at p = 1.5 the result is 0.5 * (2 - 0.125) =
    // 0.9375 of the change.
    return p < 1 ? b + h * p * p * p : b + h * (r * r * r + 2);
}

float Interpolate::EaseOutInCubic(float t, float b, float c, float d)
{
    const float q = Halves(t, d) - 1;
    // An odd power keeps the sign of q, so one expression serves both halves.
    return b + c * 0.5f * (1 + q * q * q);
}

float Interpolate::EaseInQuart(float t, float b, float c, float d)
{
    const float p = t / d;
    return b + c * p * p * p * p;
}

float Interpolate::EaseOutQuart(float t, float b, float c, float d)
{
    const float q = t / d - 1;
    // The fourth power is positive on both sides of 0, so it is subtracted, where the cubic curve
    // adds: halfway gives 1 - 0.0625.
    return b - c * (q * q * q * q - 1);
}

float Interpolate::EaseInOutQuart(float t, float b, float c, float d)
{
    const float p = Halves(t, d), r = p - 2, h = c * 0.5f;
    // As in EaseOutQuart, the even power makes the second half subtract; it still starts from b +
    // h.
    return p < 1 ? b + h * p * p * p * p : b - h * (r * r * r * r - 2);
}

float Interpolate::EaseOutInQuart(float t, float b, float c, float d)
{
    const float p = Halves(t, d), q = p - 1, h = c * 0.5f;
    return p < 1 ? b - h * (q * q * q * q - 1) : b + h * (1 + q * q * q * q);
}

float Interpolate::EaseInQuint(float t, float b, float c, float d)
{
    const float p = t / d;
    return b + c * p * p * p * p * p;
}

float Interpolate::EaseOutQuint(float t, float b, float c, float d)
{
    const float q = t / d - 1;
    return b + c * (q * q * q * q * q + 1);
}

float Interpolate::EaseInOutQuint(float t, float b, float c, float d)
{
    const float p = Halves(t, d), r = p - 2, h = c * 0.5f;
    return p < 1 ? b + h * p * p * p * p * p : b + h * (r * r * r * r * r + 2);
}

float Interpolate::EaseOutInQuint(float t, float b, float c, float d)
{
    const float q = Halves(t, d) - 1;
    // The fifth power keeps its sign too, so no case is needed for the halves.
    return b + c * 0.5f * (1 + q * q * q * q * q);
}

float Interpolate::EaseInSine(float t, float b, float c, float d)
{
    // QuarterTurn is slightly less than a right angle, so at t = d the result is about a millionth
    // of c short of b + c.
    return b + (c - c * Cos(t / d * QuarterTurn));
}

float Interpolate::EaseOutSine(float t, float b, float c, float d)
{
    return b + c * Sin(t / d * QuarterTurn);
}

float Interpolate::EaseInOutSine(float t, float b, float c, float d)
{
    return b - c * 0.5f * (Cos(t * HalfTurn / d) - 1);
}

float Interpolate::EaseOutInSine(float t, float b, float c, float d)
{
    const float p = Halves(t, d), h = c * 0.5f;
    // Each half spans a quarter turn. At p = 1 the cosine is 1, and the second half takes over at
    // b + h.
    return p < 1 ? b + h * Sin(p * HalfTurn * 0.5f) : b - h * (Cos((p - 1) * HalfTurn * 0.5f) - 2);
}

float Interpolate::EaseInExpo(float t, float b, float c, float d)
{
    // The power alone would start at c / 1024 above b; the check makes the start exact.
    return t == 0 ? b : b + c * Exp2((t / d - 1) * Octaves);
}

float Interpolate::EaseOutExpo(float t, float b, float c, float d)
{
    // Without the check the curve would end c / 1024 short of its target.
    return t == d ? b + c : b + c * (1 - Exp2(t * -Octaves / d));
}

float Interpolate::EaseInOutExpo(float t, float b, float c, float d)
{
    // The end checks compare exactly: a t just past d is computed by the formula and not held at b
    // + c.
    if (t == 0)
        return b;
    if (t == d)
        return b + c;
    const float p = Halves(t, d), q = p - 1, h = c * 0.5f;
    return p < 1 ? b + h * Exp2(q * Octaves) : b + h * (2 - Exp2(q * -Octaves));
}

float Interpolate::EaseOutInExpo(float t, float b, float c, float d)
{
    if (t == 0)
        return b;
    if (t == d)
        return b + c;
    const float p = Halves(t, d), r = p - 2, h = c * 0.5f;
    return p < 1 ? b + h * (1 - Exp2(p * -Octaves)) : b + h * (Exp2(r * Octaves) + 1);
}

float Interpolate::EaseInCirc(float t, float b, float c, float d)
{
    // At p = 0.6 the arc is 0.8 high, so 0.2 of the change is covered; EaseOutCirc covers 0.8 at p
    // = 0.4.
    return b - c * (Arc(t / d) - 1);
}

float Interpolate::EaseOutCirc(float t, float b, float c, float d)
{
    return b + c * Arc(t / d - 1);
}

float Interpolate::EaseInOutCirc(float t, float b, float c, float d)
{
    const float p = Halves(t, d), h = c * 0.5f;
    return p < 1 ? b - h * (Arc(p) - 1) : b + h * (Arc(p - 2) + 1);
}

float Interpolate::EaseOutInCirc(float t, float b, float c, float d)
{
    const float p = Halves(t, d), h = c * 0.5f;
    // Both arcs are centred on p = 1, where each gives b + h.
    return p < 1 ? b + h * Arc(p - 1) : b + h * (2 - Arc(p - 1));
}

float Interpolate::EaseInElastic(float t, float b, float c, float d)
{
    const float p = t / d;
    if (t == 0 || c == 0)
        return b;
    if (p == 1)
        return b + c;
    // Halfway the amplitude is c / 32 and the sine 0.5, so the value lies c / 64 below b. Time is
    // counted back from the end, where the swing reaches its full size.
    return b - Swing(c, p - 1, (p - 1) * d, d * ElasticPeriod);
}

float Interpolate::EaseOutElastic(float t, float b, float c, float d)
{
    const float p = t / d;
    if (t == 0 || c == 0)
        return b;
    if (p == 1)
        return b + c;
    // The swing starts at -c, which cancels the added c, and dies away around the target: halfway
    // the value is c / 64 above it.
    return b + (Swing(c, -p, p * d, d * ElasticPeriod) + c);
}

float Interpolate::EaseInOutElastic(float t, float b, float c, float d)
{
    const float p = Halves(t, d), q = p - 1, h = c * 0.5f, period = d * TwoWayElasticPeriod;
    if (t == 0 || c == 0)
        return b;
    if (p == 2)
        return b + c;
    // The swing is largest in the middle, where both forms come to b + h.
    return p < 1 ? b - Swing(h, q, q * d, period) : b + (Swing(h, -q, q * d, period) + c);
}

float Interpolate::EaseOutInElastic(float t, float b, float c, float d)
{
    const float p = Halves(t, d), h = c * 0.5f;
    if (t == 0 || c == 0)
        return b;
    // The formula alone would stop at about 0.97 of the change, because its phase does not fit the
    // end.
    if (p == 2)
        return b + c;
    // The phase runs on through the middle, so the two halves are not mirror images.
    return b + (h + Swing(h, p < 1 ? -p : p - 2, p * d, d * TwoWayElasticPeriod));
}

float Interpolate::EaseInBack(float t, float b, float c, float d)
{
    const float p = t / d;
    // Halfway this is 0.25 * (1.35079 - 1.70158), about -0.088, so the value first moves away from
    // the target.
    return b + c * p * p * (Back.slope * p - Back.overshoot);
}

float Interpolate::EaseOutBack(float t, float b, float c, float d)
{
    // Mirrors EaseInBack: halfway it is already about 0.088 of the change past the target.
    return b + c * (Back.Out(t / d - 1) + 1);
}

float Interpolate::EaseInOutBack(float t, float b, float c, float d)
{
    const float p = Halves(t, d), h = c * 0.5f;
    return p < 1 ? b + h * TwoWayBack.In(p) : b + h * (TwoWayBack.Out(p - 2) + 2);
}

float Interpolate::EaseOutInBack(float t, float b, float c, float d)
{
    const float p = Halves(t, d), h = c * 0.5f;
    // Both cubics are 0 at p = 1, so the halves join at b + h.
    return b + h * (1 + (p < 1 ? TwoWayBack.Out(p - 1) : TwoWayBack.In(p - 1)));
}

float Interpolate::EaseInBounce(float t, float b, float c, float d)
{
    // Plays EaseOutBounce backwards and upside down. The inner call starts from 0, so that b is
    // added just once.
    return c - EaseOutBounce(d - t, 0, c, d) + b;
}

float Interpolate::EaseOutBounce(float t, float b, float c, float d)
{
    const float p = t / d;
    const Hop* hop = Hops;
    // The last hop is taken without a test, so p = 1 and beyond stay inside the table. For p = 0.5
    // the second hop is used: 0.015625 + 0.75 = 0.765625.
    while (hop != std::end(Hops) - 1 && !(p < hop->end))
        ++hop;
    const float q = p - hop->middle;
    return b + c * (Gravity * q * q + hop->top);
}

float Interpolate::EaseInOutBounce(float t, float b, float c, float d)
{
    // Each half runs a whole bounce at double speed and half height: with d = 1, t = 0.25 gives
    // half of EaseInBounce at 0.5, about 0.117 of the change.
    if (t < d * 0.5f)
        return b + 0.5f * EaseInBounce(2 * t, 0, c, d);
    return b + (c * 0.5f + 0.5f * EaseOutBounce(2 * t - d, 0, c, d));
}

float Interpolate::EaseOutInBounce(float t, float b, float c, float d)
{
    if (t < d * 0.5f)
        return b + 0.5f * EaseOutBounce(2 * t, 0, c, d);
    return b + (c * 0.5f + 0.5f * EaseInBounce(2 * t - d, 0, c, d));
}

} // namespace lumora::zandel
