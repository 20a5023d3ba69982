#pragma once

#include <lumora/foundation/math/PlatformMath.h>
#include <lumora/foundation/math/Quaternion.h>
#include <lumora/foundation/math/Vector.h>

namespace lumora {

/// A 3x3 matrix, column after column; the identity by default.
template <class T>
struct ZANDEL_API Matrix3T {
    T m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    constexpr T& operator[](int element) { return m[element]; }
    constexpr const T& operator[](int element) const { return m[element]; }
    constexpr bool operator==(const Matrix3T&) const = default;
};

/// A 4x4 transform; the identity by default.
///
/// Element 4 * c + r is row r of column c. Points are column vectors, so the translation is in elements 12 to 14.
template <class T>
struct ZANDEL_API Matrix4T {
    T m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    static const Matrix4T Identity;

    /// A matrix whose determinant is no further from zero than this counts as singular.
    static constexpr double SingularDeterminant = 0.0001;

    static constexpr Matrix4T FromTranslation(const Vector3T<T>& translation)
    {
        Matrix4T result;
        result.SetTranslation(translation);
        return result;
    }

    static constexpr Matrix4T FromScale(const Vector3T<T>& scale)
    {
        Matrix4T result;
        result[0] = scale.x;
        result[5] = scale.y;
        result[10] = scale.z;
        return result;
    }

    /// The pure rotation of `q`, which need not have unit length.
    static constexpr Matrix4T FromRotation(const QuaternionT<T>& q);

    constexpr T& operator[](int element) { return m[element]; }
    constexpr const T& operator[](int element) const { return m[element]; }
    constexpr bool operator==(const Matrix4T&) const = default;

    float* Data() { return reinterpret_cast<float*>(m); }
    const float* Data() const { return reinterpret_cast<const float*>(m); }

    constexpr Vector3T<T> GetTranslation() const { return {m[12], m[13], m[14]}; }

    constexpr void SetTranslation(const Vector3T<T>& translation)
    {
        m[12] = translation.x;
        m[13] = translation.y;
        m[14] = translation.z;
    }

    constexpr Matrix4T GetTranspose() const
    {
        return {{m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]}};
    }

    /// Rotates after the transform that the matrix already holds, its translation included.
    void Rotate(const QuaternionT<T>& q)
    {
        if (!q.IsIdentity())
            PlatformMath_Matrix4Multiply(Data(), FromRotation(q).Data(), Data());
    }

    /// False, with `out` untouched, when the matrix is singular. A uniform scale by 0.04 already counts as that.
    constexpr bool GetInverse(Matrix4T& out) const;
    constexpr bool Invert() { return GetInverse(*this); }
};

template <class T>
inline constexpr Matrix4T<T> Matrix4T<T>::Identity{};

using Matrix3 = Matrix3T<RealFloat>;
using Matrix4 = Matrix4T<RealFloat>;

static_assert(IsStoredAs<Matrix3, 36> && IsStoredAs<Matrix4, 64>);

/// out = b * a: a point is transformed by `a` first, then by `b`. `out` may be either of them.
template <class T>
inline void Matrix4Multiply(const Matrix4T<T>& a, const Matrix4T<T>& b, Matrix4T<T>& out)
{
    PlatformMath_Matrix4Multiply(a.Data(), b.Data(), out.Data());
}

/// The transform that applies `a` first, then `b`.
template <class T>
[[nodiscard]] inline Matrix4T<T> Matrix4Multiply(const Matrix4T<T>& a, const Matrix4T<T>& b)
{
    Matrix4T<T> product;
    Matrix4Multiply(a, b, product);
    return product;
}

/// out = m * v; `out` may be `v`.
template <class T>
inline void Matrix4Vector4Multiply(const Matrix4T<T>& m, const Vector4T<T>& v, Vector4T<T>& out)
{
    PlatformMath_Matrix4Vector4Multiply(m.Data(), reinterpret_cast<const float*>(&v), reinterpret_cast<float*>(&out));
}

template <class T>
inline void Matrix4SetZero(Matrix4T<T>& m)
{
    PlatformMath_Matrix4SetZero(m.Data());
}

template <class T>
inline void Matrix4SetIdentity(Matrix4T<T>& m)
{
    PlatformMath_Matrix4SetIdentity(m.Data());
}

template <class T>
inline void Matrix4Load(const Matrix4T<T>& source, Matrix4T<T>& destination)
{
    PlatformMath_Matrix4Load(source.Data(), destination.Data());
}

/// Transforms a point, translation included, without dividing by w.
template <class T>
constexpr Vector3T<T> operator*(const Matrix4T<T>& m, const Vector3T<T>& p)
{
    return {m[4] * p.y + m[0] * p.x + m[8] * p.z + m[12], m[5] * p.y + m[1] * p.x + m[9] * p.z + m[13],
            m[6] * p.y + m[2] * p.x + m[10] * p.z + m[14]};
}

template <class T>
inline Vector4T<T> operator*(const Matrix4T<T>& m, Vector4T<T> v)
{
    Matrix4Vector4Multiply(m, v, v);
    return v;
}

template <class T>
constexpr Matrix4T<T> Matrix4T<T>::FromRotation(const QuaternionT<T>& q)
{
    const float s = 2.0f / q.GetLengthSquared();
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xs = s * x, ys = s * y, zs = s * z;

    // clang-format off
    return {{1.0f - (y * ys + z * zs), x * ys + w * zs,          x * zs - w * ys,          0.0f,
             x * ys - w * zs,          1.0f - (x * xs + z * zs), y * zs + w * xs,          0.0f,
             x * zs + w * ys,          y * zs - w * xs,          1.0f - (x * xs + y * ys), 0.0f,
             0.0f,                     0.0f,                     0.0f,                     1.0f}};
    // clang-format on
}

template <class T>
constexpr bool Matrix4T<T>::GetInverse(Matrix4T& out) const
{
    // The 2x2 minors of the first two columns (a) and of the last two (b), named by their rows.
    const float a01 = m[0] * m[5] - m[1] * m[4], b01 = m[8] * m[13] - m[9] * m[12];
    const float a02 = m[0] * m[6] - m[2] * m[4], b02 = m[8] * m[14] - m[10] * m[12];
    const float a03 = m[0] * m[7] - m[3] * m[4], b03 = m[8] * m[15] - m[11] * m[12];
    const float a12 = m[1] * m[6] - m[2] * m[5], b12 = m[9] * m[14] - m[10] * m[13];
    const float a13 = m[1] * m[7] - m[3] * m[5], b13 = m[9] * m[15] - m[11] * m[13];
    const float a23 = m[2] * m[7] - m[3] * m[6], b23 = m[10] * m[15] - m[11] * m[14];

    const float adjugate[16] = {
        m[5] * b23 - m[6] * b13 + m[7] * b12,    m[2] * b13 - m[1] * b23 - m[3] * b12,
        m[13] * a23 - m[14] * a13 + m[15] * a12, m[10] * a13 - m[9] * a23 - m[11] * a12,
        m[6] * b03 - m[4] * b23 - m[7] * b02,    m[0] * b23 - m[2] * b03 + m[3] * b02,
        m[14] * a03 - m[12] * a23 - m[15] * a02, m[8] * a23 - m[10] * a03 + m[11] * a02,
        m[4] * b13 - m[5] * b03 + m[7] * b01,    m[1] * b03 - m[0] * b13 - m[3] * b01,
        m[12] * a13 - m[13] * a03 + m[15] * a01, m[9] * a03 - m[8] * a13 - m[11] * a01,
        m[5] * b02 - m[4] * b12 - m[6] * b01,    m[0] * b12 - m[1] * b02 + m[2] * b01,
        m[13] * a02 - m[12] * a12 - m[14] * a01, m[8] * a12 - m[9] * a02 + m[10] * a01,
    };

    const float determinant = m[0] * adjugate[0] + m[1] * adjugate[4] + m[2] * adjugate[8] + m[3] * adjugate[12];
    if (!(determinant > SingularDeterminant || determinant < -SingularDeterminant))
        return false;

    const float scale = 1.0f / determinant;
    for (int element = 0; element < 16; ++element)
        out[element] = adjugate[element] * scale;
    return true;
}

} // namespace lumora
