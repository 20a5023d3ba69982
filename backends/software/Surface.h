#pragma once

#include "Rasterizer.h"

#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/math/Size.h>

#include <cstdint>
#include <span>
#include <vector>

namespace lumora::zandel::software {

/// Red, green, blue and alpha; the colour is multiplied by the alpha.
using Pixel = std::array<uint8_t, 4>;

/// To the range from 0 to 1; 0 for NaN.
inline float Saturate(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

/// The nearest byte to a share of the largest one.
inline uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(Saturate(value) * UINT8_MAX + 0.5f);
}

/// The empty rectangle when they do not meet.
RectangleT<int> Intersect(const RectangleT<int>& a, const RectangleT<int>& b);

/// A depth for each pixel, which takes memory and time only in the scenes that use it.
class DepthBuffer {
public:
    void Clear() { m_depths.clear(); }

    float* GetDepths(size_t pixelCount)
    {
        m_depths.resize(pixelCount, Farthest);
        return m_depths.data();
    }

private:
    static constexpr float Farthest = 1.0f;

    std::vector<float> m_depths;
};

/// What is drawn into: the pixels, row after row from the top, with their depths and the masks that are entered.
class Surface {
public:
    static constexpr int MaxSide = 16384;

    /// False, with nothing changed, for a negative size, or one that is too large.
    bool Resize(const SizeT<int>& size);
    const SizeT<int>& GetSize() const { return m_size; }
    size_t GetIndex(int x, int y) const { return static_cast<size_t>(y) * m_size.width + x; }

    void Fill(const Color& color);
    Pixel* GetPixels() { return m_pixels.data(); }

    /// The draws' places in the scene's order, and their distances from the camera.
    float* GetOrders() { return m_orders.GetDepths(m_pixels.size()); }
    float* GetDepths() { return m_depths.GetDepths(m_pixels.size()); }

    /// Forgets the depths and leaves all masks.
    void BeginScene();

    /// The new mask covers nothing until it is given its spans.
    void EnterMask();
    /// The spans lie on the surface.
    void ExtendMask(std::span<const Span> spans);
    void LeaveMask();

    /// No pixel outside this is inside all masks.
    RectangleT<int> GetMaskBounds() const;
    bool IsMasked() const { return !m_maskBounds.empty(); }
    /// Only while `IsMasked()`.
    bool IsInsideMasks(size_t index) const { return m_stencil[index] == m_maskBounds.size(); }

private:
    SizeT<int> m_size;
    std::vector<Pixel> m_pixels;
    DepthBuffer m_orders;
    DepthBuffer m_depths;
    /// For each pixel, how many of the entered masks, from the outermost on, cover it.
    std::vector<uint32_t> m_stencil;
    /// For each entered mask, a box around the pixels that it has raised.
    std::vector<RectangleT<int>> m_maskBounds;
};

} // namespace lumora::zandel::software
