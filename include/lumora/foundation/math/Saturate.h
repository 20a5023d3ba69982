#pragma once

#include <limits>

namespace lumora {

/// Converts a real number to an integer, truncating toward zero. Where a plain cast would be undefined it gives the
/// nearest value of `Int`, and 0 for NaN.
template <class Int>
constexpr Int SaturateCast(double value)
{
    using Limits = std::numeric_limits<Int>;
    static_assert(Limits::is_integer);

    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    if (value > static_cast<double>(Limits::min()))
        return static_cast<Int>(value);
    return value == value ? Limits::min() : Int(0);
}

} // namespace lumora
