#pragma once

#include <lumora/render/textures/Texture.h>

#include <span>
#include <vector>

namespace lumora::zandel::software {

/// The plain pixels of the compacted textures that were drawn lately.
class PixelCache {
public:
    /// All levels of the texture; empty when they cannot be decompressed. The bytes stay until `DropUnused`.
    std::span<const unsigned char> GetPixels(Texture& texture);
    /// Drops what nobody has asked for since the last call.
    void DropUnused();

private:
    struct Entry {
        /// Holding the compacted bytes keeps their address from coming to mean other ones.
        BinaryProperty source;
        int32_t size = 0;
        ScopedPointer<unsigned char[]> pixels;
        bool used = true;
    };

    std::vector<Entry> m_entries;
};

/// Reads colours from level 0 of a texture, for the length of one draw. The colours are never multiplied by their
/// alpha, however the texture stores them. Without a texture they are white.
///
/// It filters linearly, except along an axis on which the texture is clearly enlarged: there the texels show as blocks,
/// so that a picture tells exactly which of them the engine's coordinates select.
class Sampler {
public:
    /// False for a format that is not supported, and for sizes that the pixels do not bear out.
    bool Bind(Texture& texture, PixelCache& cache);
    /// An 8-bit alpha image of one row.
    void BindAlphaRow(std::span<const unsigned char> row);
    void SetWrapModes(TextureWrapMode::Enum u, TextureWrapMode::Enum v);
    /// Says by how much a coordinate, 0 for u or 1 for v, changes from one pixel to the next.
    void SetRate(int axis, double rate);

    bool IsPremultiplied() const { return m_premultiplied; }

    /// Writes four arrays, red to alpha, that lie `pitch` numbers apart.
    void Sample(const float* u, const float* v, size_t count, float* colors, size_t pitch) const;

private:
    /// The two texels around a coordinate, and the share of the second one in 256ths.
    struct Taps {
        size_t first, second;
        unsigned weight;
    };

    struct Axis {
        int size = 1;
        bool repeats = false;
        bool filters = true;

        size_t Wrap(int texel) const;
        Taps Locate(float coordinate) const;
    };

    template <TextureFormat::Enum Format>
    void SampleAs(const float* u, const float* v, size_t count, float* colors, size_t pitch) const;

    const unsigned char* m_pixels = &OpaqueAlpha;
    size_t m_stride = 0;
    TextureFormat::Enum m_format = TextureFormat::Alpha8;
    Axis m_axes[2];
    bool m_premultiplied = false;
};

} // namespace lumora::zandel::software
