#pragma once

#include <lumora/foundation/math/Matrix.h>
#include <lumora/foundation/math/Quaternion.h>
#include <lumora/foundation/math/Vector.h>
#include <lumora/foundation/strings/String.h>

// Values as text, for diagnostics. A matrix takes a line for each row, and begins with the line feed.

namespace lumora {

ZANDEL_API String ToString(const String& value);
ZANDEL_API String ToString(const RealFloat& value);
ZANDEL_API String ToString(const Vector3& value);
ZANDEL_API String ToString(const Quaternion& value);
ZANDEL_API String ToString(const Matrix3& value);
ZANDEL_API String ToString(const Matrix4& value);

} // namespace lumora
