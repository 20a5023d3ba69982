#pragma once

#include <lumora/foundation/math/Vector.h>

namespace lumora {

/// Plane tests for masks and clipping. Normals need not have unit length.
class Math {
public:
    static constexpr double PlaneTolerance = 0.0001;

    /// True when `point` lies on the normal's side of the plane, clear of the tolerance.
    static constexpr bool PointPlaneTest(const Vector3& point, const Vector3& planePoint, const Vector3& normal)
    {
        return Vector3::Dot(point, normal) - Vector3::Dot(planePoint, normal) >= PlaneTolerance;
    }

    /// Where the line from `p1` (0) to `p2` (1) meets the plane Dot(normal, x) = d; not finite when they are parallel.
    static RealFloat PointPlaneIntersectionParametric(const Vector3& p1, const Vector3& p2, const Vector3& normal,
                                                      const RealFloat& d)
    {
        return (d - Vector3::Dot(normal, p1)) / Vector3::Dot(normal, p2 - p1);
    }
};

} // namespace lumora
