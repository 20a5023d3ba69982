#pragma once

#include <lumora/foundation/math/Matrix.h>

namespace lumora {

/// The factors of a transform that scales, then rotates, then translates. The scales are never negative.
struct Matrix4Decomposition {
    Vector3 scale;
    Quaternion rotation;
    Vector3 reciprocalScale;
    Quaternion inverseRotation;
    Vector3 translation;
};

/// False when `m` is singular; `out` then holds the translation, zero scales and no rotation.
ZANDEL_API bool ComputeRotationAndScale(Matrix4 m, Matrix4Decomposition& out);

} // namespace lumora
