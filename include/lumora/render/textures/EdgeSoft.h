#pragma once

#include <lumora/foundation/core/Binary.h>
#include <lumora/render/textures/TextureFormat.h>

namespace lumora::zandel {

/// The edges of an image, as bits of a mask. Rows and columns count in the order of the pixel data.
struct ImageEdge {
    enum Enum : unsigned int { FirstColumn = 1, LastColumn = 2, LastRow = 4, FirstRow = 8, All = 15 };
};

/// Makes a copy of an image, the soft buffer, that fades out over its outermost one to three lines of pixels.
/// It owns the copy and only reads the source. One thread at a time.
///
///     EdgeSoft soft;
///     if (soft.Apply(2, ImageEdge::All, pixels, TextureFormat::Rgba8888, width, height, 4, stride, false))
///         texture->Replace(width, height, soft.GetFormat(), soft.GetSoftBuffer().GetData(), soft.GetStride());
class ZANDEL_API EdgeSoft {
public:
    static constexpr int MaxDepth = 3;

    /// Caps the alpha of `depth` lines at each of the `edges`; with `premultiplied`, 32-bit colours are scaled along.
    /// False for a format that `CheckFormat` refuses, and for sizes that do not describe an image of that format.
    bool Apply(int depth, unsigned int edges, const void* pixels, TextureFormat::Enum format, int width, int height,
               int pixelSize, int stride, bool premultiplied);

    const Binary& GetSoftBuffer() const { return m_converedBuffer; }
    /// The soft buffer's: an `Rgb565` source has become `Rgba8888` without row padding.
    TextureFormat::Enum GetFormat() const { return m_format; }
    int GetStride() const { return m_stride; }

    /// True for `Rgb565`, `Rgba4444` and `Rgba8888`.
    static bool CheckFormat(TextureFormat::Enum format);
    bool HasAlphaChannel() const;

private:
    /// Where the alpha bytes of one edge lie, and what to do with them. Distances are in bytes.
    struct Offset {
        int step = 0;     ///< From one line to the next, inwards.
        int lineStep = 0; ///< From one pixel of a line to the next.
        int start = 0;
        int span = 0;
        int count = 0;
        int ramp[MaxDepth] = {};
        int max = 0;  ///< The bits of the byte that are alpha.
        int keep = 0; ///< The others.
    };

    bool HasRows(int pixelSize) const;
    bool TransparentToTransparent(const void* pixels);
    bool OpaqueToTransparent(const void* pixels);
    bool Soften();
    Offset GetOffset(unsigned int edge) const;
    void SoftenLine(Offset offset);

    int m_depth = 0;
    TextureFormat::Enum m_format = TextureFormat::None;
    int m_width = 0;
    int m_height = 0;
    int m_pixelSize = 0;
    int m_stride = 0;
    unsigned int m_edges = 0;
    bool m_premultiplied = false;
    Binary m_converedBuffer;
};

} // namespace lumora::zandel
