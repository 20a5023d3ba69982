#include <lumora/foundation/math/Line2D.h>

#include <algorithm>

namespace lumora {
namespace {

constexpr float SegmentTolerance = 0.001f;

bool IsBetween(float value, float end1, float end2)
{
    return value >= std::min(end1, end2) - SegmentTolerance && value <= std::max(end1, end2) + SegmentTolerance;
}

} // namespace

void Line2D::Set(const Vector2& p1, const Vector2& p2)
{
    Vector2 direction = p1 - p2;
    const float length = SquareRoot(direction.y * direction.y + direction.x * direction.x);
    if (length > 0.0f)
        direction *= 1.0f / length;
    SetThrough(p1, direction.y, -direction.x);
}

void Line2D::Set(RealFloat newA, RealFloat newB, RealFloat newC)
{
    a = newA;
    b = newB;
    c = newC;
}

void Line2D::SetThrough(const Vector2& point, float normalX, float normalY)
{
    Set(normalX, normalY, -(normalY * point.y + normalX * point.x));
}

Line2D Line2D::GetPerpendicularLine(const Vector2& point) const
{
    Line2D perpendicular;
    perpendicular.SetThrough(point, b, -a);
    return perpendicular;
}

RealFloat Line2D::DistanceToPoint(const Vector2& point) const
{
    return Evaluate(point) / SquareRoot(b * b + a * a);
}

Vector2 Line2D::GetProjectPoint(const Vector2& point) const
{
    const float norm = b * b + a * a;
    const float offset = -Evaluate(point);
    return {point.x + offset * a / norm, point.y + offset * b / norm};
}

Line2D::Side::Enum Line2D::GetSideOfLine(const Vector2& point) const
{
    const float value = Evaluate(point);
    if (value >= 1.0f)
        return Side::Positive;
    return value <= -1.0f ? Side::Negative : Side::OnLine;
}

bool Line2D::IsParallel(const Line2D& other) const
{
    if (IsVerticalLine() || other.IsVerticalLine())
        return IsVerticalLine() && other.IsVerticalLine();
    return GetSlope() == other.GetSlope();
}

Vector2 Line2D::Intersection(const Line2D& other) const
{
    const float determinant = a * other.b - other.a * b;
    return {(b * other.c - other.b * c) / determinant, (other.a * c - a * other.c) / determinant};
}

bool Line2D::Intersection(const Line2D& other, const Vector2& start, const Vector2& end, Vector2& out) const
{
    const Vector2 crossing = Intersection(other);
    const bool inside = IsBetween(crossing.x, start.x, end.x) && IsBetween(crossing.y, start.y, end.y);
    out = crossing;
    return inside;
}

} // namespace lumora
