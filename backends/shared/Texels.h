#pragma once

#include <lumora/foundation/strings/String.h>
#include <lumora/render/textures/Texture.h>

#include <cstdint>
#include <optional>

namespace lumora::zandel::backend {

/// The most memory that readying one texture to be drawn may take on the way: its compacted pixels unpacked, and what
/// a back-end copies its rows into. A texture that needs more is not drawn.
constexpr uint64_t MaxTextureExpansion = uint64_t{64} << 20;

/// A field of a packed pixel, as a byte.
constexpr unsigned Widen(unsigned pixel, int shift, int bits)
{
    const unsigned largest = (1u << bits) - 1;
    return ((pixel >> shift & largest) * UINT8_MAX + largest / 2) / largest;
}

/// The formats that both back-ends draw from.
inline bool IsDrawableFormat(TextureFormat::Enum format)
{
    return format == TextureFormat::Rgb565 || format == TextureFormat::Rgba4444 || format == TextureFormat::Rgb888 ||
           format == TextureFormat::Rgbx8888 || format == TextureFormat::Rgba8888 || format == TextureFormat::Alpha8;
}

/// Where the first level of a texture lies in its pixels, unpacked where they are compacted.
struct FirstLevel {
    MipLevel level;
    int texelBytes = 0;
    /// From one row to the next. A padded level can be wider than the texture says that it is.
    uint64_t stride = 0;
    /// The bytes that the pixels hold.
    uint64_t available = 0;

    uint64_t GetRowSize() const { return uint64_t(level.width) * texelBytes; }
    /// Whether rows of a level that lie `stride` apart end within the pixels.
    bool Holds(const MipLevel& stored, uint64_t rowStride) const
    {
        return stored.offset >= 0 &&
               stored.offset + (stored.height - uint64_t{1}) * rowStride + uint64_t(stored.width) * texelBytes <=
                   available;
    }
};

/// The first level of a drawable texture whose pixels hold it, found without unpacking them. Otherwise nothing, and
/// `why` says what is wrong, in the words of `TraceNotDrawn`.
std::optional<FirstLevel> FindFirstLevel(const Texture& texture, Utf8String& why);

/// Whether readying the texture may take `bytes` on the way; where not, `why` says so.
bool IsWithinExpansion(uint64_t bytes, Utf8String& why);

/// Says, at Error, that the texture is not drawn and why, as both back-ends say it.
void TraceNotDrawn(const Texture& texture, const Utf8String& why);

} // namespace lumora::zandel::backend
