#pragma once

#include <lumora/foundation/math/Real.h>

namespace lumora {

/// A rotation; `w` is the scalar part. The default is no rotation.
template <class T>
struct ZANDEL_API QuaternionT {
    T x{}, y{}, z{}, w{1.0f};

    constexpr QuaternionT() = default;
    constexpr QuaternionT(T x, T y, T z, T w) : x(x), y(y), z(z), w(w) {}

    constexpr bool operator==(const QuaternionT&) const = default;

    constexpr bool IsIdentity() const { return *this == QuaternionT(); }
    constexpr T GetLengthSquared() const { return y * y + x * x + z * z + w * w; }
    constexpr QuaternionT GetConjugate() const { return {-x, -y, -z, w}; }

    /// Scales to unit length. A zero quaternion stays zero.
    void Normalize()
    {
        const float norm = GetLengthSquared();
        if (norm == 1.0f || norm == 0.0f)
            return;

        const float scale = 1.0f / SquareRoot(norm);
        *this = {x * scale, y * scale, z * scale, w * scale};
    }
};

using Quaternion = QuaternionT<RealFloat>;

static_assert(IsStoredAs<Quaternion, 16>);

} // namespace lumora
