#pragma once

#include <lumora/foundation/math/Real.h>

namespace lumora {

/// A rectangle given by its four edges; zero by default.
template <class T>
struct ZANDEL_API RectangleT {
    T left{}, top{}, right{}, bottom{};

    constexpr RectangleT() = default;
    constexpr RectangleT(T left, T top, T right, T bottom) : left(left), top(top), right(right), bottom(bottom) {}

    constexpr bool operator==(const RectangleT&) const = default;

    constexpr T GetWidth() const { return right - left; }
    constexpr T GetHeight() const { return bottom - top; }
};

using Rectangle = RectangleT<RealFloat>;

static_assert(IsStoredAs<Rectangle, 16> && IsStoredAs<RectangleT<int>, 16>);

} // namespace lumora
