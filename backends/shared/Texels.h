#pragma once

#include <lumora/render/textures/Texture.h>

#include <cstdint>

namespace lumora::zandel::backend {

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

} // namespace lumora::zandel::backend
