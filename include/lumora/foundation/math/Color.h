/*
 * Holds a colour as four components and does arithmetic on them one by one. Nothing clamps the
 * results, so they can leave the range from 0 to 1.
 */
#pragma once

#include <lumora/foundation/math/Real.h>

namespace lumora {

/// A colour with components from 0 to 1; opaque white by default.
template <class T>
struct ZANDEL_API ColorT {
    T red{1.0f}, green{1.0f}, blue{1.0f}, alpha{1.0f};

    // Only declared here, because the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const ColorT None;
    static const ColorT White;
    static const ColorT Black;

    constexpr ColorT() = default;
    constexpr ColorT(T red, T green, T blue, T alpha) : red(red), green(green), blue(blue), alpha(alpha) {}

    constexpr bool operator==(const ColorT&) const = default;

    // Alpha is added as well: White + Black gives (1, 1, 1, 2).
    constexpr ColorT operator+(const ColorT& c) const
    {
        return {red + c.red, green + c.green, blue + c.blue, alpha + c.alpha};
    }

    constexpr ColorT operator-(const ColorT& c) const
    {
        return {red - c.red, green - c.green, blue - c.blue, alpha - c.alpha};
    }

    /// Scales all four components.
    constexpr ColorT operator*(T factor) const { return {red * factor, green * factor, blue * factor, alpha * factor}; }
};

// Differs from Black only in its alpha of 0.
template <class T>
inline constexpr ColorT<T> ColorT<T>::None{0.0f, 0.0f, 0.0f, 0.0f};
template <class T>
inline constexpr ColorT<T> ColorT<T>::White{1.0f, 1.0f, 1.0f, 1.0f};
template <class T>
inline constexpr ColorT<T> ColorT<T>::Black{0.0f, 0.0f, 0.0f, 1.0f};

using Color = ColorT<RealFloat>;

// Four components of four bytes each make the 16.
static_assert(IsStoredAs<Color, 16>);

} // namespace lumora
