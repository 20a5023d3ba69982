/*
 * Answers questions about pixel formats from one table-like switch, which gives the size of a
 * pixel and a set of class bits. The static queries work on any format number, and the member
 * queries use the texture's own format. GetStride builds on the same sizes, and the pixel code
 * relies on its result for row offsets and buffer sizes.
 */
#include <lumora/render/textures/Texture.h>

#include <lumora/foundation/core/Align.h>

namespace lumora::zandel {

namespace {

// Separate bits, because a format can be both compressed and transparent.
enum FormatClass : uint8_t { Transparent = 1, Compressed = 2, Depth = 4 };

struct FormatInfo {
    // Stays -1 where a pixel has no usable byte count, as with the 4-bit formats; GetStride then
    // returns 0.
    int8_t bytesPerPixel = -1;
    int8_t bitsPerPixel = -1;
    uint8_t classes = 0;
};

constexpr FormatInfo GetInfo(int format)
{
    switch (format) {
    case TextureFormat::Rgb565:
    case TextureFormat::Opaque16:
        return {2, 16};
    case TextureFormat::Rgb888:
    case TextureFormat::Opaque24:
        return {3, 24};
    case TextureFormat::Rgbx8888:
    case TextureFormat::Opaque32:
        return {4, 32};

    case TextureFormat::Transparent4:
        return {-1, 4, Transparent};
    case TextureFormat::Alpha8:
        return {1, 8, Transparent};
    case TextureFormat::Transparent16A:
    case TextureFormat::Rgba4444:
    case TextureFormat::Transparent16B:
        return {2, 16, Transparent};
    case TextureFormat::Rgba8888:
    case TextureFormat::Transparent32A:
    case TextureFormat::Transparent32B:
        return {4, 32, Transparent};

    case TextureFormat::Compressed4:
        return {-1, 4, Compressed};
    case TextureFormat::Compressed24:
        return {-1, 24, Compressed};
    case TextureFormat::CompressedTransparent8:
        return {1, 8, Compressed | Transparent};
    case TextureFormat::CompressedTransparent32:
        return {-1, 32, Compressed | Transparent};

    case TextureFormat::Depth16A:
    case TextureFormat::Depth16B:
        return {2, 16, Depth};
    case TextureFormat::Depth24:
        return {3, 24, Depth};
    case TextureFormat::Depth32A:
    case TextureFormat::Depth32B:
        return {4, 32, Depth};
    }
    // A format not listed, None included, has sizes of -1 and belongs to no class.
    return {};
}

} // namespace

int Texture::GetBytesPerPixel(int format)
{
    return GetInfo(format).bytesPerPixel;
}

int Texture::GetBitsPerPixel(int format)
{
    return GetInfo(format).bitsPerPixel;
}

bool Texture::IsDepthFormat(int format)
{
    return GetInfo(format).classes & Depth;
}

bool Texture::IsCompressed() const
{
    return GetInfo(GetFormat()).classes & Compressed;
}

bool Texture::IsTransparent() const
{
    // Goes by the format and the stored flag without reading pixels. FullyOpaque overrides a
    // format that could hold alpha.
    return !FullyOpaque && (GetInfo(GetFormat()).classes & Transparent);
}

int Texture::GetStride() const
{
    const int bytesPerPixel = GetBytesPerPixel(GetFormat());
    if (bytesPerPixel < 0 || Width < 0)
        return 0;

    // Worked out in 64 bits: 600,000,000 pixels of 4 bytes need 2,400,000,000 bytes, more than an
    // int holds, and give 0. A width of zero also gives 0, so callers must tell the two apart.
    const int64_t stride = AlignUp<int64_t>(int64_t(bytesPerPixel) * Width, TextureRowAlignment);
    return stride <= INT32_MAX ? static_cast<int>(stride) : 0;
}

} // namespace lumora::zandel
