/*
 * Supplies the easing curves as static functions of one signature, so that any of them can be held
 * as a plain function pointer. A stored `Function` value is turned into such a pointer by
 * `GetFunction`, or is passed to `Tween` together with the arguments. `AnimationPlayState` keeps a
 * pointer and calls it with b = 0, c = 1 and d = 1, which makes `t` the raw percentage and the
 * result the eased one.
 */
#pragma once

#include <lumora/foundation/math/Real.h>

namespace lumora::zandel {

/// Stateless easing curves f(t, b, c, d): at time `t` of a duration `d`, a value on its way from `b` to `b + c`.
///
/// Each family has four variants: In starts slowly, Out ends slowly, InOut is In and then Out, OutIn the reverse.
/// Back and Elastic overshoot on the way.
class ZANDEL_API Interpolate {
public:
    /// Selects a curve. The values are stored in content; any other value means linear.
    // clang-format off
    enum Function : int32_t {
        None,
        // From here each family takes four consecutive values, so (value - 1) / 4 gives the family
        // and (value - 1) % 4 the variant: `InOutCubic` is 7, hence family 1 and variant 2.
        // Inserting or reordering entries would change what stored content selects.
        // `AnimEaseFunction` numbers its curves differently: its `Quad` is 3, which is `InOutQuad`
        // here.
        InQuad, OutQuad, InOutQuad, OutInQuad,
        InCubic, OutCubic, InOutCubic, OutInCubic,
        InQuart, OutQuart, InOutQuart, OutInQuart,
        InQuint, OutQuint, InOutQuint, OutInQuint,
        InSine, OutSine, InOutSine, OutInSine,
        InExpo, OutExpo, InOutExpo, OutInExpo,
        InCirc, OutCirc, InOutCirc, OutInCirc,
        InElastic, OutElastic, InOutElastic, OutInElastic,
        InBack, OutBack, InOutBack, OutInBack,
        InBounce, OutBounce, InOutBounce, OutInBounce,
        // Ten families of four and `None` make this 41; it selects no curve of its own.
        FunctionCount
    };
    // clang-format on

    using Curve = float (*)(float t, float b, float c, float d);

    // `AnimationPlayState` calls its curve without a null check and starts with the result for
    // `None`, so that value has to give a callable function.
    static Curve GetFunction(Function function);
    static RealFloat Tween(RealFloat t, RealFloat b, RealFloat c, RealFloat d, Function function);

    // The third argument is the change, not the end value: going from 2 to 6 takes b = 2 and c =
    // 4, and halfway through the result is 4.
    static float Linear(float t, float b, float c, float d);

    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
    static float EaseInOutQuad(float t, float b, float c, float d);
    static float EaseOutInQuad(float t, float b, float c, float d);

    static float EaseInCubic(float t, float b, float c, float d);
    static float EaseOutCubic(float t, float b, float c, float d);
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float EaseOutInCubic(float t, float b, float c, float d);

    static float EaseInQuart(float t, float b, float c, float d);
    static float EaseOutQuart(float t, float b, float c, float d);
    static float EaseInOutQuart(float t, float b, float c, float d);
    static float EaseOutInQuart(float t, float b, float c, float d);

    static float EaseInQuint(float t, float b, float c, float d);
    static float EaseOutQuint(float t, float b, float c, float d);
    static float EaseInOutQuint(float t, float b, float c, float d);
    static float EaseOutInQuint(float t, float b, float c, float d);

    static float EaseInSine(float t, float b, float c, float d);
    static float EaseOutSine(float t, float b, float c, float d);
    static float EaseInOutSine(float t, float b, float c, float d);
    static float EaseOutInSine(float t, float b, float c, float d);

    static float EaseInExpo(float t, float b, float c, float d);
    static float EaseOutExpo(float t, float b, float c, float d);
    static float EaseInOutExpo(float t, float b, float c, float d);
    static float EaseOutInExpo(float t, float b, float c, float d);

    static float EaseInCirc(float t, float b, float c, float d);
    static float EaseOutCirc(float t, float b, float c, float d);
    static float EaseInOutCirc(float t, float b, float c, float d);
    static float EaseOutInCirc(float t, float b, float c, float d);

    static float EaseInElastic(float t, float b, float c, float d);
    static float EaseOutElastic(float t, float b, float c, float d);
    static float EaseInOutElastic(float t, float b, float c, float d);
    static float EaseOutInElastic(float t, float b, float c, float d);

    // The result can leave the range from `b` to `b + c`, and `AnimationPlayState::GetPercentage`
    // hands it on unclamped, so its callers may see a percentage below 0 or above 1.
    static float EaseInBack(float t, float b, float c, float d);
    static float EaseOutBack(float t, float b, float c, float d);
    static float EaseInOutBack(float t, float b, float c, float d);
    static float EaseOutInBack(float t, float b, float c, float d);

    static float EaseInBounce(float t, float b, float c, float d);
    static float EaseOutBounce(float t, float b, float c, float d);
    static float EaseInOutBounce(float t, float b, float c, float d);
    static float EaseOutInBounce(float t, float b, float c, float d);
};

} // namespace lumora::zandel
