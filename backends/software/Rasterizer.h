#pragma once

#include "View.h"

#include <lumora/foundation/math/Rectangle.h>

#include <array>
#include <vector>

namespace lumora::zandel::software {

using Triangle = std::array<backend::WindowPoint, 3>;

/// What is linear across the screen. The weights of the triangle's second and third vertex come divided by w.
struct Interpolants {
    double inverseW, weight1, weight2, depth;

    Interpolants operator+(const Interpolants& o) const
    {
        return {inverseW + o.inverseW, weight1 + o.weight1, weight2 + o.weight2, depth + o.depth};
    }

    Interpolants operator*(double factor) const
    {
        return {inverseW * factor, weight1 * factor, weight2 * factor, depth * factor};
    }

    Interpolants operator-(const Interpolants& o) const { return *this + o * -1.0; }
};

/// The pixels of one row from `left` up to `right`, with the interpolants at the first and their change to the next.
struct Span {
    int y, left, right;
    Interpolants start, step;
};

/// Replaces `spans` with the pixels inside `scissor` whose centres the triangle covers, however it winds. A centre on
/// an edge counts for a top or a left edge, so triangles that share an edge share no pixel. What lies outside the depth
/// range is cut off; a triangle with a coordinate that is not finite covers nothing.
void Rasterize(const Triangle& triangle, const RectangleT<int>& scissor, std::vector<Span>& spans);

} // namespace lumora::zandel::software
