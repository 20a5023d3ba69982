#pragma once

#include <lumora/foundation/math/Quaternion.h>
#include <lumora/foundation/math/Real.h>
#include <lumora/foundation/math/Vector.h>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>

namespace lumora::test {

/// Compares two vectors, colours, matrices or other tuples of floats component by component:
/// `EXPECT_TRUE(IsNear(node.GetPosition(), {1, 2, 3}))`.
template <class T>
testing::AssertionResult IsNear(const T& actual, const std::type_identity_t<T>& expected, float tolerance = 1e-5f)
{
    using Components = std::array<float, sizeof(T) / sizeof(float)>;
    const auto got = std::bit_cast<Components>(actual), wanted = std::bit_cast<Components>(expected);
    for (size_t i = 0; i < got.size(); ++i) {
        if (!(std::abs(got[i] - wanted[i]) <= tolerance))
            return testing::AssertionFailure()
                   << testing::PrintToString(got) << " is not near " << testing::PrintToString(wanted);
    }
    return testing::AssertionSuccess();
}

/// A turn by `radians` about a unit axis.
inline Quaternion AboutAxis(const Vector3& axis, float radians)
{
    const Vector3 scaled = axis * std::sin(radians / 2);
    return {scaled.x, scaled.y, scaled.z, std::cos(radians / 2)};
}

} // namespace lumora::test
