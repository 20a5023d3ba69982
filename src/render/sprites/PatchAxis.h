#pragma once

#include <lumora/render/sprites/NinePatchSprite.h>

namespace lumora::zandel {

/// One axis of a nine-patch image: the boundaries into which its pairs divide it. The pairs may hold any numbers, so it
/// reckons in 64 bits.
class PatchAxis {
public:
    /// An axis that is one region.
    explicit PatchAxis(int total) : m_total(total) {}

    /// The pairs must outlive the axis.
    PatchAxis(const NinePatchSprite::PairList& pairs, int total) : m_total(total)
    {
        for (const Vector2T<int>& pair : pairs.GetValue())
            m_stretchableLength += pair.y;
        if (m_stretchableLength > 0 && total != 1) {
            m_pairs = pairs.GetValue().GetData();
            m_pairCount = pairs.GetValue().GetCount();
        }
    }

    int64_t GetTotal() const { return m_total; }
    unsigned int GetPairCount() const { return m_pairCount; }
    bool HasPairs() const { return m_pairCount != 0; }

    // These need pairs.

    int64_t GetStart(unsigned int pair) const { return m_pairs[pair].x; }
    int64_t GetLength(unsigned int pair) const { return m_pairs[pair].y; }
    int64_t GetEnd(unsigned int pair) const { return GetStart(pair) + GetLength(pair); }
    int64_t GetStretchableLength() const { return m_stretchableLength; }
    int64_t GetFixedLength() const { return m_total - m_stretchableLength; }
    /// Whether there is a fixed segment before the first pair, and one after the last.
    bool HasHead() const { return GetStart(0) > 0; }
    bool HasTail() const { return GetEnd(m_pairCount - 1) != m_total; }

    unsigned int GetBoundaryCount() const { return HasPairs() ? HasHead() + 2 * m_pairCount + HasTail() : 2; }
    unsigned int GetRegionCount() const { return GetBoundaryCount() - 1; }

    int64_t GetBoundary(unsigned int index) const
    {
        const bool startsFixed = !HasPairs() || HasHead();
        if (startsFixed && index == 0)
            return 0;

        const unsigned int edge = index - startsFixed;
        if (edge >= 2 * m_pairCount)
            return m_total;
        return edge % 2 == 0 ? GetStart(edge / 2) : GetEnd(edge / 2);
    }

    /// A pixel's texture coordinate, from 0 to 1 across the source image.
    float ToCoordinate(int64_t pixel) const { return static_cast<float>(pixel) / static_cast<float>(m_total); }

private:
    const Vector2T<int>* m_pairs = nullptr;
    unsigned int m_pairCount = 0;
    int m_total;
    int64_t m_stretchableLength = 0;
};

/// Both axes of an image, without their pairs when 16-bit indices could not reach all the corners of its regions.
struct PatchGrid {
    PatchGrid(const NinePatchSprite& sprite, const Texture& texture)
        : x(sprite.NinePatchPairX, texture.SourceWidth), y(sprite.NintPatchPairY, texture.SourceHeight)
    {
        if (uint64_t(x.GetBoundaryCount()) * y.GetBoundaryCount() > NinePatchSprite::MaxVertexCount) {
            x = PatchAxis(texture.SourceWidth);
            y = PatchAxis(texture.SourceHeight);
        }
    }

    PatchAxis x;
    PatchAxis y;
};

} // namespace lumora::zandel
