/*
 * Builds a blurred one-byte-per-pixel shadow of a text layout, and the rectangle in which it lies.
 * Build sizes an image with a margin for the blur, copies in each glyph's coverage, faded by its
 * corner colours, then blurs the whole and scales it to the wanted opacity. These steps work in
 * place on one buffer, seen through a Plane, and their order matters because blurring lowers the
 * peak that the scaling restores. An empty result means no shadow, and the rectangle is then left
 * untouched.
 */
#include "text/node/SoftShadow.h"

#include <lumora/foundation/core/Align.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/textures/TextureFormat.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumora::zandel {
namespace {

/// Softness and extents come from content. Beyond these limits a shadow would only take the memory or the thread away.
constexpr double MaxPixels = 1 << 24;
// Counts one pass, at 2 * radius + 1 samples for each pixel. An image of the full MaxPixels may
// therefore have a radius of 31 (63 samples) but not 32 (65).
constexpr double MaxBlurSamples = 1 << 30;

// A view that does not own its pixels. The pitch also serves as the width, so any row padding is
// treated as picture.
struct Plane {
    unsigned char* pixels;
    int pitch, rows;

    unsigned char* Row(int y) const { return pixels + ptrdiff_t(y) * pitch; }
};

/// Fades a glyph's coverage as its corner colours fade the glyph.
void ApplyCornerAlphas(const GlyphInstance& instance, const Plane& glyph)
{
    using Corner = GlyphInstance::Corner;
    if (std::ranges::all_of(instance.colors, [](const Color& color) { return color.alpha == 1.0f; }))
        return;

    const int width = glyph.pitch, height = glyph.rows;
    const auto alpha = [&](Corner::Enum corner) { return float(instance.colors[corner].alpha); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The four weights add up to width * height, the divisor below. In a glyph 4 wide and
            // 2 high, with leading alphas of 1 and trailing ones of 0, column 1 weighs 6 of 8, so
            // a coverage of 200 becomes 150.
            const float weight = alpha(Corner::LeadingTop) * (width - x) * (height - y) +
                                 alpha(Corner::LeadingBottom) * (width - x) * y +
                                 alpha(Corner::TrailingTop) * x * (height - y) + alpha(Corner::TrailingBottom) * x * y;
            unsigned char& pixel = glyph.Row(y)[x];
            pixel = SaturateCast<uint8_t>(double(pixel * int64_t(SaturateCast<int>(weight)) / (width * height)));
        }
    }
}

/// Copies what of `source` falls inside `target` when its top left lies at (left, top).
void CopyClipped(const Plane& source, const Plane& target, int64_t left, int64_t top)
{
    // With left at -3, a source 10 wide starts at its column 3 and fills target columns 0 to 6. A
    // glyph that lies wholly outside gets an empty range.
    const int64_t firstX = std::max<int64_t>(0, -left), endX = std::min<int64_t>(source.pitch, target.pitch - left);
    const int64_t firstY = std::max<int64_t>(0, -top), endY = std::min<int64_t>(source.rows, target.rows - top);
    for (int64_t y = firstY; y < endY && firstX < endX; ++y)
        std::copy_n(source.Row(int(y)) + firstX, endX - firstX, target.Row(int(top + y)) + (left + firstX));
}

/// Where boxes overlap, the later glyph overwrites the earlier.
void GetGlyphsContent(const List<GlyphInstance>& instances, const Plane& target, const Vector2& offset, int margin)
{
    std::vector<unsigned char> coverage;
    for (const GlyphInstance& instance : instances) {
        if (!instance.font)
            continue;

        const Glyph& glyph = *instance.glyph;
        // The buffer is reused from glyph to glyph, and assign clears what the last one left.
        coverage.assign(size_t(glyph.width) * glyph.height, 0);
        const Plane source = {coverage.data(), glyph.width, glyph.height};
        if (!coverage.empty())
            glyph.CopyOutContent(source.pixels, source.pitch);
        ApplyCornerAlphas(instance, source);

        const Vector2 place = instance.position + offset;
        // Widened to 64 bits before the margin is added, so a saturated position cannot overflow.
        CopyClipped(source, target, int64_t(SaturateCast<int>(place.x)) + margin,
                    int64_t(SaturateCast<int>(place.y)) + margin);
    }
}

// A radius of 0 gives the single weight 1. A radius of 2 gives a sigma of 1.2 and weights of about
// 0.09, 0.24, 0.34, 0.24 and 0.09.
std::vector<float> MakeGaussianWeights(int radius)
{
    constexpr float SigmaAtZero = 0.6f, SigmaPerPixel = 0.3f, RootOfTwoPi = 2.5066283f;
    const float sigma = SigmaAtZero + SigmaPerPixel * radius;

    std::vector<float> weights;
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += weights.emplace_back(std::exp(-float(i) * i / (2 * sigma * sigma)) / (sigma * RootOfTwoPi));
    // The cut-off tails leave the sum short of 1 or off it; dividing by it keeps evenly covered
    // areas at their brightness.
    for (float& weight : weights)
        weight /= sum;
    return weights;
}

/// Sets a row to the weighted sum of the rows that `getRow` answers for each weight. Whole rows at a time vectorise.
template <class GetRow>
void SumRows(const std::vector<float>& weights, GetRow getRow, std::vector<float>& sums, unsigned char* out)
{
    // The caller lends sums as scratch space; its size sets the row width, and each row from
    // getRow must have at least as many bytes.
    std::ranges::fill(sums, 0.0f);
    for (int tap = 0; tap < std::ssize(weights); ++tap) {
        const unsigned char* row = getRow(tap);
        const float weight = weights[tap];
        for (size_t x = 0; x < sums.size(); ++x)
            sums[x] += weight * row[x];
    }
    std::ranges::transform(sums, out, [](float sum) { return SaturateCast<uint8_t>(sum); });
}

/// Past an edge the picture goes on with its outermost pixels.
void Blur(const Plane& plane, int radius)
{
    // A Gaussian splits into a horizontal and a vertical pass, so a pixel costs twice 2 * radius +
    // 1 samples instead of that number squared.
    const std::vector<float> weights = MakeGaussianWeights(radius);
    std::vector<float> sums(plane.pitch);
    std::vector<unsigned char> halfway(size_t(plane.pitch) * plane.rows), padded(plane.pitch + 2 * radius);
    const Plane across = {halfway.data(), plane.pitch, plane.rows};

    for (int y = 0; y < plane.rows; ++y) {
        // With a radius of 2, the row a b c d e is padded to a a a b c d e e e. Tap t then reads
        // the row that starts at padded[t], and the last tap ends exactly at the end.
        for (int x = 0; x < std::ssize(padded); ++x)
            padded[x] = plane.Row(y)[std::clamp(x - radius, 0, plane.pitch - 1)];
        SumRows(
            weights, [&](int tap) { return &padded[tap]; }, sums, across.Row(y));
    }
    // Reads from the halfway copy, because writing to the plane would otherwise destroy rows that
    // later sums still need.
    for (int y = 0; y < plane.rows; ++y)
        SumRows(
            weights, [&](int tap) { return across.Row(std::clamp(y + tap - radius, 0, plane.rows - 1)); }, sums,
            plane.Row(y));
}

void ScaleToPeak(std::span<unsigned char> pixels, uint8_t wanted)
{
    // Needs at least one pixel, and leaves an all-zero image alone, which also avoids dividing by
    // zero. With a peak of 120 and 200 wanted, a pixel of 60 becomes 100.
    if (const int peak = std::ranges::max(pixels)) {
        for (unsigned char& pixel : pixels)
            pixel = static_cast<unsigned char>(pixel * wanted / peak);
    }
}

/// Where the left end of a line as wide as the layout lies.
float GetLeftEdge(float width, TextHorizontalAlignment::Enum alignment)
{
    // Truncated to whole pixels: a width of 101 gives -50 when centred.
    if (alignment == TextHorizontalAlignment::Center)
        return -std::trunc(width / 2);
    return alignment == TextHorizontalAlignment::Right ? -std::trunc(width) : 0.0f;
}

} // namespace

// Reports a shadow over the limits as well as a failed allocation. The size stays a double until
// here, as it may not fit an int.
void SoftShadow::TraceNoMemory(double size)
{
    Trace(TraceLevel::Error, "[TextLayoutWorker] Failed to allocate shadow buffer. Size = %d\n",
          SaturateCast<int>(size));
}

Binary SoftShadow::Build(const ListGlyphLayout& layout, Rectangle& rectangle) const
{
    // Written as a negation so that a NaN softness is refused too.
    if (!(softness > 0))
        return {};

    // Finds the highest glyph position and the greatest reach below a glyph's origin, so that rows
    // covers glyphs that stick out of the layout's extents.
    float top = std::trunc(layout.extents.height), deepest = 0;
    for (const GlyphInstance& instance : layout.glyphs) {
        if (instance.font) {
            top = std::min(top, std::trunc(instance.position.y));
            deepest = std::max(deepest, float(instance.glyph->height) - float(instance.glyph->origin.y));
        }
    }

    // In 64 bits, so that the widest row rounds up without wrapping.
    const double pitch =
        double(AlignUp<uint64_t>(SaturateCast<unsigned>(layout.extents.width + 2 * softness), TextureRowAlignment));
    const double rows = SaturateCast<unsigned>(layout.extents.height - top + deepest + 2 * softness);
    const double size = pitch * rows;
    const int radius = SaturateCast<int>(softness);
    if (size == 0)
        return {};

    Binary image;
    // The limits are tested first, so that the size is known to fit an unsigned when Resize gets
    // it.
    if (size > MaxPixels || size * (2.0 * radius + 1) > MaxBlurSamples || !image.Resize(unsigned(size))) {
        TraceNoMemory(size);
        return {};
    }

    const std::span pixels(image.GetWritableData(), image.GetSize());
    const Plane plane = {pixels.data(), int(pitch), int(rows)};
    const float left = GetLeftEdge(layout.extents.width, alignment);
    std::ranges::fill(pixels, 0);
    // The offset moves the text's left edge and top to 0, and the radius then leaves the blur room
    // on those sides.
    GetGlyphsContent(layout.glyphs, plane, {-left, -top}, radius);
    Blur(plane, radius);
    ScaleToPeak(pixels, static_cast<uint8_t>(SaturateCast<int>(opacity)));

    // Moves back out by the margin. The size comes from the plane, row padding included, so one
    // pixel of the image covers one unit: a left of -50, a softness of 4 and a pitch of 112 span
    // -54 to 58.
    rectangle = {left - softness, top - softness, left - softness + plane.pitch, top - softness + plane.rows};
    return image;
}

} // namespace lumora::zandel
