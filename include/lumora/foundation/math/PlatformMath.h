#pragma once

#include <cstring>

// The 4x4 products, on the processor's four-wide vector unit. Matrices are sixteen floats, column after column, and
// need no more than a float's alignment. Every product is rounded before it is added, and an output may be an input.

namespace lumora {
namespace simd {

using Float4 = float __attribute__((vector_size(16)));

/// Four consecutive floats. Goes through memcpy, so it may read any float-like type at any alignment.
inline Float4 Load(const void* values)
{
    Float4 result;
    std::memcpy(&result, values, sizeof result);
    return result;
}

inline void Store(Float4 value, void* values)
{
    std::memcpy(values, &value, sizeof value);
}

/// A matrix held in registers.
struct Columns {
    Float4 x, y, z, w;

    explicit Columns(const float* m) : x(Load(m)), y(Load(m + 4)), z(Load(m + 8)), w(Load(m + 12)) {}

    Float4 operator*(Float4 v) const { return x * v[0] + y * v[1] + z * v[2] + w * v[3]; }
};

} // namespace simd

/// out = b * a: a point is transformed by `a` first.
inline void PlatformMath_Matrix4Multiply(const float* a, const float* b, float* out)
{
    const simd::Columns first(a), second(b);
    simd::Store(second * first.x, out);
    simd::Store(second * first.y, out + 4);
    simd::Store(second * first.z, out + 8);
    simd::Store(second * first.w, out + 12);
}

inline void PlatformMath_Matrix4Vector4Multiply(const float* m, const float* v, float* out)
{
    simd::Store(simd::Columns(m) * simd::Load(v), out);
}

inline void PlatformMath_Matrix4Load(const float* source, float* destination)
{
    std::memmove(destination, source, 16 * sizeof(float));
}

inline void PlatformMath_Matrix4SetZero(float* m)
{
    std::memset(m, 0, 16 * sizeof(float));
}

inline void PlatformMath_Matrix4SetIdentity(float* m)
{
    static constexpr float Identity[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    PlatformMath_Matrix4Load(Identity, m);
}

} // namespace lumora
