#include <lumora/foundation/math/Matrix4Decomposition.h>

namespace lumora {
namespace {

/// The inverse of Matrix4::FromRotation. Solves first for a component that is sure to be large, and divides by it.
Quaternion ExtractRotation(const Matrix4& m)
{
    if (const float trace = m[0] + m[5] + m[10]; trace >= 0.0f) {
        const float w = SquareRoot((trace + 1.0f) * 0.25f), f = 0.25f / w;
        return {(m[6] - m[9]) * f, (m[8] - m[2]) * f, (m[1] - m[4]) * f, w};
    }
    if (const float lead = m[0] - m[5] - m[10]; lead >= 0.0f) {
        const float x = SquareRoot((lead + 1.0f) * 0.25f), f = 0.25f / x;
        return {x, (m[1] + m[4]) * f, (m[8] + m[2]) * f, (m[6] - m[9]) * f};
    }
    if (const float lead = m[5] - m[0] - m[10]; lead >= 0.0f) {
        const float y = SquareRoot((lead + 1.0f) * 0.25f), f = 0.25f / y;
        return {(m[4] + m[1]) * f, y, (m[9] + m[6]) * f, (m[8] - m[2]) * f};
    }
    const float z = SquareRoot((1.0f - m[0] - m[5] + m[10]) * 0.25f), f = 0.25f / z;
    return {(m[8] + m[2]) * f, (m[9] + m[6]) * f, z, (m[1] - m[4]) * f};
}

} // namespace

bool ComputeRotationAndScale(Matrix4 m, Matrix4Decomposition& out)
{
    out = {};
    out.translation = m.GetTranslation();
    m.SetTranslation({});

    Matrix4 inverse;
    if (!m.GetInverse(inverse))
        return false;
    inverse.SetTranslation({});

    // The rotation cancels against its transpose, which leaves the squared reciprocal scales on the diagonal.
    const Matrix4 squares = Matrix4Multiply(inverse.GetTranspose(), inverse);
    out.reciprocalScale = {SquareRoot(squares[0]), SquareRoot(squares[5]), SquareRoot(squares[10])};
    out.scale = {1.0f / out.reciprocalScale.x, 1.0f / out.reciprocalScale.y, 1.0f / out.reciprocalScale.z};

    out.inverseRotation = ExtractRotation(Matrix4Multiply(inverse, Matrix4::FromScale(out.scale)));
    out.inverseRotation.Normalize();
    out.rotation = out.inverseRotation.GetConjugate();
    return true;
}

} // namespace lumora
