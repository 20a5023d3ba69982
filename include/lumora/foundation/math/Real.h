#pragma once

#include <lumora/foundation/core/Export.h>

#include <cstdint>

namespace lumora {

/// Angles between the content's degrees and the radians of the maths. Both keep the rounding that cameras and
/// billboards have always been computed with, so neither is the other's exact inverse.
inline constexpr float DegreesPerRadian = 57.29578f;
inline constexpr float RadiansPerDegree = 0.017453292f;

/// A double-precision real number.
class RealDouble {
public:
    constexpr RealDouble(double value = 0.0) : m_value(value) {}
    constexpr operator double() const { return m_value; }

private:
    double m_value;
};

/// The engine's real number: one 32-bit float, to and from which it converts freely.
/// Arithmetic on it is plain float arithmetic. The engine's `Format` and `Trace` take it as it is; C's `printf`, to
/// which it would pass as a class, takes it as a number: `printf("%g", float(value))`.
class ZANDEL_API RealFloat {
public:
    constexpr RealFloat() = default;
    [[gnu::always_inline]] constexpr RealFloat(float value) : m_value(value) {}
    constexpr RealFloat(RealDouble value) : m_value(static_cast<float>(static_cast<double>(value))) {}

    [[gnu::always_inline]] constexpr operator float() const { return m_value; }

    constexpr RealFloat& operator+=(float other) { return *this = m_value + other; }
    constexpr RealFloat& operator-=(float other) { return *this = m_value - other; }
    constexpr RealFloat& operator*=(float other) { return *this = m_value * other; }
    constexpr RealFloat& operator/=(float other) { return *this = m_value / other; }

private:
    float m_value = 0.0f;
};

/// A signed fixed-point number with 32 integer and 32 fractional bits.
class DoubleRealFixed {
public:
    constexpr explicit DoubleRealFixed(int64_t bits = 0) : m_bits(bits) {}
    constexpr int64_t GetBits() const { return m_bits; }

private:
    int64_t m_bits;
};

/// A signed fixed-point number with 16 integer and 16 fractional bits.
class RealFixed {
public:
    static constexpr int FractionBits = 16;

    constexpr RealFixed() = default;
    /// Keeps the middle 32 bits.
    constexpr RealFixed(DoubleRealFixed value) : m_bits(static_cast<int32_t>(value.GetBits() >> FractionBits)) {}

    constexpr int32_t GetBits() const { return m_bits; }

private:
    int32_t m_bits = 0;
};

/// The correctly rounded root: the same bits as a root taken in double precision and then rounded to single.
inline float SquareRoot(float value)
{
    return __builtin_sqrtf(value);
}

/// Holds for the value types that content stores as their raw bytes.
template <class T, unsigned Bytes>
inline constexpr bool IsStoredAs = sizeof(T) == Bytes && alignof(T) == 4 && __is_trivially_copyable(T);

static_assert(IsStoredAs<RealFloat, 4>);

} // namespace lumora
