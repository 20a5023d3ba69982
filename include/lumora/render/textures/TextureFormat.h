#pragma once

#include <cstdint>

namespace lumora::zandel {

/// How a texture's pixels are laid out. The values are stored in content; any other value means "no format".
/// Where a name gives only a size and a letter, the layout is a matter between the authoring tool and the back-end.
struct TextureFormat {
    enum Enum : int32_t {
        None = -1,
        Rgb565 = 0,
        Transparent16A = 1,
        Rgba4444 = 2,
        Transparent16B = 3,
        Rgb888 = 4,
        Rgbx8888 = 5,
        Rgba8888 = 6,
        Transparent32A = 7,
        Compressed24 = 8,
        CompressedTransparent32 = 9,
        Depth16A = 10,
        Depth32A = 11,
        Transparent4 = 12,
        Compressed4 = 13,
        CompressedTransparent8 = 14,
        Alpha8 = 15,
        Opaque16 = 16,
        Opaque32 = 17,
        // 18 to 22 have no pixel size.
        Depth16B = 23,
        Depth24 = 24,
        Depth32B = 25,
        Opaque24 = 26,
        Transparent32B = 27,
        Count = 28,
    };
};

/// Where the channels of an `Rgb565` pixel lie in its 16 bits, red highest.
struct Rgb565Layout {
    static constexpr int RedShift = 11, GreenShift = 5, BlueShift = 0;
    static constexpr int RedBits = 5, GreenBits = 6, BlueBits = 5;
};

/// Where the channels of an `Rgba4444` pixel lie in its 16 bits, red highest.
struct Rgba4444Layout {
    static constexpr int RedShift = 12, GreenShift = 8, BlueShift = 4, AlphaShift = 0;
    static constexpr int ChannelBits = 4;
};

/// What a back-end samples outside a texture's edges.
struct TextureWrapMode {
    enum Enum : int32_t { Repeat = 0, Clamp = 1, NinePatchClamp = 3 };
};

/// One mip level of a texture and where its bytes lie among the pixels.
struct MipLevel {
    int32_t width = 0;
    int32_t height = 0;
    int32_t offset = 0;
    int32_t size = 0;
};

static_assert(sizeof(MipLevel) == 16);

/// Each row of a texture's pixels starts at a multiple of this many bytes.
inline constexpr int TextureRowAlignment = 4;

/// The alpha byte of a pixel that hides what lies behind it.
inline constexpr unsigned char OpaqueAlpha = UINT8_MAX;

} // namespace lumora::zandel
