#pragma once

#include "Texels.h"

#include <lumora/render/textures/Texture.h>

#include <optional>
#include <span>
#include <vector>

namespace lumora::zandel::software {

/// The plain pixels of the textures that were drawn lately, unpacked where they are compacted, and those that cannot be
/// drawn.
class PixelCache {
public:
    /// All levels of the texture, and where the first lies in them; nothing when it cannot be drawn, which is traced
    /// once while it goes on being asked for. Compacted pixels are unpacked only within `MaxTextureExpansion`. The
    /// bytes stay until `DropUnused`.
    std::optional<backend::FirstLevel> GetPixels(Texture& texture, const unsigned char*& pixels);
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

    /// A texture that was not drawn, as it was then.
    struct Refusal {
        const Texture* texture = nullptr;
        BinaryProperty source;
        int width = 0, height = 0, format = 0;
        unsigned levels = 0;
        bool used = true;

        bool Is(const Texture& other) const;
    };

    /// Traces why the texture is not drawn, unless that was said since it last changed.
    void Refuse(const Texture& texture, const Utf8String& why);

    std::vector<Entry> m_entries;
    std::vector<Refusal> m_refusals;
};

/// Reads colours from level 0 of a texture, for the length of one draw. The colours are never multiplied by their
/// alpha, however the texture stores them. Without a texture they are white.
///
/// It filters linearly, except along an axis on which the texture is clearly enlarged: there the texels show as blocks,
/// so that a picture tells exactly which of them the engine's coordinates select.
class Sampler {
public:
    /// False for a texture that cannot be drawn: see `PixelCache::GetPixels`.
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
