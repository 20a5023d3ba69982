#pragma once

namespace lumora {

/// The least multiple of `alignment` that is not below `value`, for a value that is not negative.
template <class T>
constexpr T AlignUp(T value, T alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

} // namespace lumora
