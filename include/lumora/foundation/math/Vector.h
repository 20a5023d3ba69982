#pragma once

#include <lumora/foundation/math/Real.h>

namespace lumora {

/// A point or direction in the plane; zero by default.
template <class T>
struct ZANDEL_API Vector2T {
    T x{}, y{};

    constexpr Vector2T() = default;
    constexpr Vector2T(T x, T y) : x(x), y(y) {}

    constexpr bool operator==(const Vector2T&) const = default;
    constexpr Vector2T operator-() const { return {-x, -y}; }
    constexpr Vector2T operator+(const Vector2T& v) const { return {x + v.x, y + v.y}; }
    constexpr Vector2T operator-(const Vector2T& v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2T operator*(T factor) const { return {x * factor, y * factor}; }
    constexpr Vector2T& operator+=(const Vector2T& v) { return *this = *this + v; }
    constexpr Vector2T& operator-=(const Vector2T& v) { return *this = *this - v; }
    constexpr Vector2T& operator*=(T factor) { return *this = *this * factor; }
};

/// A point or direction in space; zero by default.
///
/// Here and in the other value types the order of a sum is deliberate: it decides how the result rounds.
template <class T>
struct ZANDEL_API Vector3T {
    T x{}, y{}, z{};

    constexpr Vector3T() = default;
    constexpr Vector3T(T x, T y, T z) : x(x), y(y), z(z) {}

    constexpr bool operator==(const Vector3T&) const = default;
    constexpr Vector3T operator-() const { return {-x, -y, -z}; }
    constexpr Vector3T operator+(const Vector3T& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector3T operator-(const Vector3T& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3T operator*(T factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vector3T& operator+=(const Vector3T& v) { return *this = *this + v; }
    constexpr Vector3T& operator-=(const Vector3T& v) { return *this = *this - v; }
    constexpr Vector3T& operator*=(T factor) { return *this = *this * factor; }

    static constexpr T Dot(const Vector3T& a, const Vector3T& b) { return a.y * b.y + a.x * b.x + a.z * b.z; }

    static constexpr Vector3T Cross(const Vector3T& a, const Vector3T& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    T GetLength() const { return SquareRoot(Dot(*this, *this)); }

    /// Scales to unit length and answers the length it had. A zero vector stays zero.
    T Normalize()
    {
        const T length = GetLength();
        if (length > 0.0f)
            *this *= 1.0f / length;
        return length;
    }
};

/// A homogeneous point, or any four values; zero by default.
template <class T>
struct ZANDEL_API Vector4T {
    T x{}, y{}, z{}, w{};

    constexpr Vector4T() = default;
    constexpr Vector4T(T x, T y, T z, T w) : x(x), y(y), z(z), w(w) {}
    constexpr Vector4T(const Vector3T<T>& v, T w) : x(v.x), y(v.y), z(v.z), w(w) {}

    constexpr bool operator==(const Vector4T&) const = default;
    constexpr Vector4T operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4T operator+(const Vector4T& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    constexpr Vector4T operator-(const Vector4T& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    constexpr Vector4T operator*(T factor) const { return {x * factor, y * factor, z * factor, w * factor}; }
};

using Vector2 = Vector2T<RealFloat>;
using Vector3 = Vector3T<RealFloat>;
using Vector4 = Vector4T<RealFloat>;

static_assert(IsStoredAs<Vector2, 8> && IsStoredAs<Vector2T<int>, 8>);
static_assert(IsStoredAs<Vector3, 12> && IsStoredAs<Vector4, 16>);

} // namespace lumora
