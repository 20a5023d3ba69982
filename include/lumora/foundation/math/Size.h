#pragma once

#include <lumora/foundation/math/Real.h>

namespace lumora {

/// A width and a height; zero by default.
template <class T>
struct ZANDEL_API SizeT {
    T width{}, height{};

    constexpr SizeT() = default;
    constexpr SizeT(T width, T height) : width(width), height(height) {}

    constexpr bool operator==(const SizeT&) const = default;
};

using Size = SizeT<RealFloat>;

static_assert(IsStoredAs<Size, 8> && IsStoredAs<SizeT<int>, 8> && IsStoredAs<SizeT<unsigned>, 8>);

} // namespace lumora
