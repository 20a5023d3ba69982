#pragma once

#include <lumora/foundation/math/Vector.h>

namespace lumora {

/// The line a * x + b * y + c = 0; by default the vertical one through the origin.
/// Nothing guards the divisions: a question without an answer gives an infinity or NaN.
class ZANDEL_API Line2D {
public:
    struct Side {
        enum Enum { Negative = 0, OnLine = 1, Positive = 2 };
    };

    RealFloat a = 1.0f, b = 0.0f, c = 0.0f;

    Line2D() = default;
    Line2D(const Vector2& p1, const Vector2& p2) { Set(p1, p2); }

    /// The line through both points, with (a, b) of unit length. Equal points give three zeros.
    void Set(const Vector2& p1, const Vector2& p2);
    void Set(RealFloat newA, RealFloat newB, RealFloat newC);

    RealFloat GetSlope() const { return -a / b; }
    Line2D GetPerpendicularLine(const Vector2& point) const;
    /// Negative on the negative side.
    RealFloat DistanceToPoint(const Vector2& point) const;
    /// The foot of the perpendicular from `point`.
    Vector2 GetProjectPoint(const Vector2& point) const;
    /// Anything less than one unit away counts as on the line.
    Side::Enum GetSideOfLine(const Vector2& point) const;

    bool IsParallel(const Line2D& other) const;
    bool IsVerticalLine() const { return b == 0.0f; }
    bool IsHorizontalLine() const { return a == 0.0f; }

    Vector2 Intersection(const Line2D& other) const;
    /// Always writes the crossing; true when it lies in the box that `start` and `end` span.
    bool Intersection(const Line2D& other, const Vector2& start, const Vector2& end, Vector2& out) const;

private:
    float Evaluate(const Vector2& point) const { return b * point.y + a * point.x + c; }
    void SetThrough(const Vector2& point, float normalX, float normalY);
};

} // namespace lumora
