#include "Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumora::zandel::software {
namespace {

using namespace backend;

/// Vertices snap to this many steps in a pixel, and coverage is then decided in integers.
constexpr int64_t Subpixels = 256;
constexpr int64_t PixelCenter = Subpixels / 2;
/// Triangles are cut to this many pixels around the origin, which keeps the integers' products within 64 bits.
constexpr double GuardBand = 1 << 20;

/// Inside is where the dot product with a point is not negative.
constexpr WindowPoint ClipPlanes[] = {
    {0, 0, 1, 1},          {0, 0, -1, 1},        {1, 0, 0, GuardBand},
    {-1, 0, 0, GuardBand}, {0, 1, 0, GuardBand}, {0, -1, 0, GuardBand},
};

struct ClipVertex {
    WindowPoint point;
    double weight1, weight2;
};

struct Polygon {
    /// A plane adds one vertex to a convex polygon; the rest is for those that rounding has bent.
    static constexpr size_t Capacity = 16;

    ClipVertex vertices[Capacity];
    size_t count = 0;

    void Add(const ClipVertex& vertex)
    {
        if (count < Capacity)
            vertices[count++] = vertex;
    }
};

struct SnappedVertex {
    int64_t x, y;
    Interpolants values;
};

double GetDistance(const WindowPoint& plane, const WindowPoint& point)
{
    return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.w * point.w;
}

/// Weights both ends, so that the nearer one keeps its digits when the other is huge.
ClipVertex Intersect(const ClipVertex& inside, const ClipVertex& outside, const WindowPoint& plane)
{
    const double before = GetDistance(plane, inside.point), beyond = -GetDistance(plane, outside.point);
    const auto mix = [&](double from, double to) { return (from * beyond + to * before) / (before + beyond); };
    const WindowPoint &a = inside.point, &b = outside.point;
    ClipVertex cut{{mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.w, b.w)},
                   mix(inside.weight1, outside.weight1),
                   mix(inside.weight2, outside.weight2)};

    // Between two huge ends the mix is not even near the plane.
    double& across = plane.x != 0 ? cut.point.x : plane.y != 0 ? cut.point.y : cut.point.z;
    across = -(plane.x + plane.y + plane.z) * plane.w * cut.point.w;
    return cut;
}

void Clip(Polygon& polygon, const WindowPoint& plane)
{
    const auto isInside = [&](const ClipVertex& vertex) { return GetDistance(plane, vertex.point) >= 0; };
    if (std::all_of(polygon.vertices, polygon.vertices + polygon.count, isInside))
        return;

    Polygon clipped;
    for (size_t i = 0; i < polygon.count; ++i) {
        const ClipVertex &from = polygon.vertices[i], &to = polygon.vertices[(i + 1) % polygon.count];
        if (isInside(from))
            clipped.Add(from);
        if (isInside(from) != isInside(to))
            clipped.Add(isInside(from) ? Intersect(from, to, plane) : Intersect(to, from, plane));
    }
    polygon = clipped;
}

/// False for a vertex in the eye itself.
bool Snap(const ClipVertex& vertex, SnappedVertex& snapped)
{
    const double inverseW = 1 / vertex.point.w;
    const double x = vertex.point.x * inverseW, y = vertex.point.y * inverseW;
    if (!(inverseW > 0 && std::abs(x) <= 2 * GuardBand && std::abs(y) <= 2 * GuardBand))
        return false;

    snapped = {std::llrint(x * Subpixels), std::llrint(y * Subpixels),
               Interpolants{1, vertex.weight1, vertex.weight2, vertex.point.z} * inverseW};
    return true;
}

/// `divisor` is positive.
int64_t DivideDown(int64_t dividend, int64_t divisor)
{
    return dividend / divisor - (dividend % divisor < 0);
}

int64_t DivideUp(int64_t dividend, int64_t divisor)
{
    return -DivideDown(-dividend, divisor);
}

/// The first row or column whose centre is not before `position`.
int64_t GetFirstPixel(int64_t position)
{
    return DivideUp(position - PixelCenter, Subpixels);
}

/// The first column whose centre is not left of the edge, which goes downwards, at the height `y`.
int64_t GetFirstColumn(const SnappedVertex& from, const SnappedVertex& to, int64_t y)
{
    const int64_t height = to.y - from.y;
    return DivideUp((from.x - PixelCenter) * height + (to.x - from.x) * (y - from.y), height * Subpixels);
}

void AddSpans(SnappedVertex top, SnappedVertex middle, SnappedVertex bottom, const RectangleT<int>& scissor,
              std::vector<Span>& spans)
{
    if (middle.y < top.y)
        std::swap(top, middle);
    if (bottom.y < middle.y)
        std::swap(middle, bottom);
    if (middle.y < top.y)
        std::swap(top, middle);

    const int64_t x1 = middle.x - top.x, y1 = middle.y - top.y, x2 = bottom.x - top.x, y2 = bottom.y - top.y;
    const int64_t area = x1 * y2 - x2 * y1;
    if (area == 0)
        return;

    const Interpolants change1 = middle.values - top.values, change2 = bottom.values - top.values;
    const Interpolants alongX = (change1 * double(y2) - change2 * double(y1)) * (1 / double(area));
    const Interpolants alongY = (change2 * double(x1) - change1 * double(x2)) * (1 / double(area));

    const int64_t endRow = std::min<int64_t>(GetFirstPixel(bottom.y), scissor.bottom);
    for (int64_t row = std::max<int64_t>(GetFirstPixel(top.y), scissor.top); row < endRow; ++row) {
        const int64_t y = row * Subpixels + PixelCenter;
        const int64_t longSide = GetFirstColumn(top, bottom, y);
        const int64_t shortSide = y < middle.y ? GetFirstColumn(top, middle, y) : GetFirstColumn(middle, bottom, y);
        const int64_t left = std::max<int64_t>(std::min(longSide, shortSide), scissor.left);
        const int64_t right = std::min<int64_t>(std::max(longSide, shortSide), scissor.right);
        if (left >= right)
            continue;

        const int64_t x = left * Subpixels + PixelCenter;
        const Interpolants start = top.values + alongX * double(x - top.x) + alongY * double(y - top.y);
        spans.push_back({int(row), int(left), int(right), start, alongX * Subpixels});
    }
}

} // namespace

void Rasterize(const Triangle& triangle, const RectangleT<int>& scissor, std::vector<Span>& spans)
{
    spans.clear();
    for (const WindowPoint& point : triangle) {
        if (!std::isfinite(point.x + point.y + point.z + point.w))
            return;
    }

    Polygon polygon;
    polygon.Add({triangle[0], 0, 0});
    polygon.Add({triangle[1], 1, 0});
    polygon.Add({triangle[2], 0, 1});
    for (const WindowPoint& plane : ClipPlanes)
        Clip(polygon, plane);

    SnappedVertex snapped[Polygon::Capacity];
    for (size_t i = 0; i < polygon.count; ++i) {
        if (!Snap(polygon.vertices[i], snapped[i]))
            return;
    }
    for (size_t i = 2; i < polygon.count; ++i)
        AddSpans(snapped[0], snapped[i - 1], snapped[i], scissor, spans);
}

} // namespace lumora::zandel::software
