#pragma once

#include <lumora/foundation/math/Vector.h>

namespace lumora {

/// Plane tests for masks and clipping. Normals need not have unit length.
class Math {
public:
    static constexpr double PlaneTolerance = 0.0001;

    struct ClipResult {
        enum Enum : int { Clipped = 0, Unclipped = 1, Empty = 2 };
    };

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

    /// Appends to `output` the part of the polygon `input` that lies on the normal's side of the plane through `a` and
    /// `b`. `result` becomes `Clipped` when an edge is cut, and is otherwise left alone. A `VertexList` has `GetCount`,
    /// `GetPosition(index)`, `AddVertex(list, index)` and `AddBetween(list, from, to, t)`.
    template <class VertexList>
    static void ClipPlane(const Vector3& a, const Vector3& b, const Vector3& normal, const VertexList& input,
                          VertexList& output, ClipResult::Enum& result)
    {
        const unsigned int count = input.GetCount();
        for (unsigned int from = 0; from < count; ++from) {
            const unsigned int to = from + 1 < count ? from + 1 : 0;
            const Vector3& start = input.GetPosition(from);
            const Vector3& end = input.GetPosition(to);
            const bool endsInside = PointPlaneTest(end - a, b - a, normal);
            if (endsInside != PointPlaneTest(start - a, b - a, normal)) {
                // An edge that only crosses the tolerance meets the plane beyond its ends, or never.
                const float t = PointPlaneIntersectionParametric(start, end, normal, Vector3::Dot(normal, a));
                output.AddBetween(input, from, to, t > 1.0f ? 1.0f : t > 0.0f ? t : 0.0f);
                result = ClipResult::Clipped;
            }
            if (endsInside)
                output.AddVertex(input, to);
        }
    }
};

} // namespace lumora
