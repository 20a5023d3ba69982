/*
 * Fades an image out towards chosen edges by lowering the alpha of the outermost lines, in a copy
 * of its own. `Apply` stores its arguments in members, copies or widens the pixels into
 * `m_converedBuffer`, and then softens that buffer. Widening rewrites the format, pixel size and
 * stride, so from there on the members describe the buffer and no longer the source. The softening
 * steps therefore have to come after the conversion.
 */
#include <lumora/render/textures/EdgeSoft.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/textures/Texture.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace lumora::zandel {

namespace {

constexpr int Rgb565Size = 2;
constexpr int Rgba8888Size = 4;
constexpr int Rgba8888AlphaByte = 3;

/// The nearest byte for each value of a narrower channel.
template <int Bits>
constexpr auto MakeWideningTable()
{
    // Adding half of `Max` rounds to the nearest value. For 5 bits, 16 becomes (16 * 255 + 15) /
    // 31 = 132, while 0 and 31 map to 0 and 255 exactly.
    constexpr int Max = (1 << Bits) - 1;
    std::array<unsigned char, Max + 1> table{};
    for (int i = 0; i <= Max; ++i)
        table[i] = static_cast<unsigned char>((i * UINT8_MAX + Max / 2) / Max);
    return table;
}

// Red and blue share the 5-bit table.
static_assert(Rgb565Layout::RedBits == Rgb565Layout::BlueBits);
constexpr auto RGB565_to_RGBA8888_Lookup_Table_5bit = MakeWideningTable<Rgb565Layout::RedBits>();
constexpr auto RGB565_to_RGBA8888_Lookup_Table_6bit = MakeWideningTable<Rgb565Layout::GreenBits>();

constexpr int GetField(int pixel, int shift, int bits)
{
    return pixel >> shift & ((1 << bits) - 1);
}

void WidenRow(const unsigned char* source, unsigned char* target, int width)
{
    for (int x = 0; x < width; ++x, source += Rgb565Size) {
        // The low byte comes first whatever the machine's byte order: 0x00, 0xF8 is read as
        // 0xF800.
        const int pixel = source[0] | source[1] << 8;
        using Layout = Rgb565Layout;
        *target++ = RGB565_to_RGBA8888_Lookup_Table_5bit[GetField(pixel, Layout::RedShift, Layout::RedBits)];
        *target++ = RGB565_to_RGBA8888_Lookup_Table_6bit[GetField(pixel, Layout::GreenShift, Layout::GreenBits)];
        *target++ = RGB565_to_RGBA8888_Lookup_Table_5bit[GetField(pixel, Layout::BlueShift, Layout::BlueBits)];
        *target++ = OpaqueAlpha;
    }
}

bool ResizeToRows(Binary& buffer, int height, int64_t stride)
{
    // Checking the stride first keeps the 64-bit product from overflowing.
    return stride <= INT32_MAX && height * stride <= INT32_MAX && buffer.Resize(static_cast<unsigned>(height * stride));
}

} // namespace

bool EdgeSoft::Apply(int depth, unsigned int edges, const void* pixels, TextureFormat::Enum format, int width,
                     int height, int pixelSize, int stride, bool premultiplied)
{
    m_depth = depth;
    m_edges = edges;
    m_format = format;
    m_width = width;
    m_height = height;
    m_pixelSize = pixelSize;
    m_stride = stride;
    m_premultiplied = premultiplied;

    if (!CheckFormat(format)) {
        DebugTrace(TraceLevel::Warning, "EdgeSoft::Soften Format(%d) is not supported.\n", format);
        return false;
    }
    if (!pixels || !HasRows(Texture::GetBytesPerPixel(format)))
        return false;

    // The source may be the previous result, which has to stay until it has been read.
    const Binary previous = m_converedBuffer;
    return (HasAlphaChannel() ? TransparentToTransparent(pixels) : OpaqueToTransparent(pixels)) && Soften();
}

// After this check `Rgb565` is the one format that takes the opaque path, so that path can assume
// two bytes per pixel.
bool EdgeSoft::CheckFormat(TextureFormat::Enum format)
{
    return format == TextureFormat::Rgb565 || format == TextureFormat::Rgba4444 || format == TextureFormat::Rgba8888;
}

bool EdgeSoft::HasAlphaChannel() const
{
    switch (m_format) {
    case TextureFormat::Rgb565:
    case TextureFormat::Rgb888:
    case TextureFormat::Rgbx8888:
    case TextureFormat::Compressed24:
    case TextureFormat::Compressed4:
    case TextureFormat::Opaque16:
    case TextureFormat::Depth16A:
    case TextureFormat::Depth16B:
    case TextureFormat::Depth24:
    case TextureFormat::Depth32A:
    case TextureFormat::Depth32B:
        return false;
    default:
        return true;
    }
}

bool EdgeSoft::HasRows(int pixelSize) const
{
    // Padding at the end of a row is allowed, a row shorter than its pixels is not.
    return m_width >= 0 && m_height >= 0 && m_stride >= int64_t(m_width) * pixelSize;
}

bool EdgeSoft::TransparentToTransparent(const void* pixels)
{
    // The caller's pixel size has to agree with the format, because the edges are walked with it.
    // Whole strides are copied, so the source must hold the padding of its last row too.
    if (m_pixelSize != Texture::GetBytesPerPixel(m_format) || !ResizeToRows(m_converedBuffer, m_height, m_stride))
        return false;

    if (unsigned char* target = m_converedBuffer.GetWritableData())
        std::memcpy(target, pixels, m_converedBuffer.GetSize());
    return true;
}

bool EdgeSoft::OpaqueToTransparent(const void* pixels)
{
    if (!ResizeToRows(m_converedBuffer, m_height, int64_t(m_width) * Rgba8888Size))
        return false;

    // Saved before `m_stride` is changed to that of the result, whose rows have no padding.
    const ptrdiff_t sourceStride = m_stride;
    m_format = TextureFormat::Rgba8888;
    m_pixelSize = Rgba8888Size;
    m_stride = m_width * Rgba8888Size;
    DebugTrace(TraceLevel::Info, "EdgeSoft::OpaqueToTransparent implement RGB565 to RGBA8888\n");

    unsigned char* target = m_converedBuffer.GetWritableData();
    for (int y = 0; target && y < m_height; ++y)
        WidenRow(static_cast<const unsigned char*>(pixels) + y * sourceStride, target + y * m_stride, m_width);
    return true;
}

bool EdgeSoft::Soften()
{
    if (!m_converedBuffer.GetWritableData()) {
        DebugTrace(TraceLevel::Debug, "EdgeSoft::Soften m_converedBuffer: null \n");
        return false;
    }

    // A corner pixel may be visited for two edges. As the ramp is a cap, its alpha ends at the
    // lower of the two.
    for (const auto edge : {ImageEdge::LastRow, ImageEdge::FirstRow, ImageEdge::FirstColumn, ImageEdge::LastColumn}) {
        if (m_edges & edge)
            SoftenLine(GetOffset(edge));
    }
    return true;
}

// Describes an edge as lines to walk, so that `SoftenLine` need not tell rows from columns: `step`
// leads from line to line, `lineStep` from pixel to pixel along one.
EdgeSoft::Offset EdgeSoft::GetOffset(unsigned int edge) const
{
    constexpr Offset AlphaByte = {.start = Rgba8888AlphaByte, .ramp = {50, 100, 200}, .max = 0xFF, .keep = 0};
    // Alpha is the low half of the pixel's first byte; `keep` preserves the colour in the high
    // half.
    constexpr Offset AlphaNibble = {.start = 0, .ramp = {3, 6, 12}, .max = 0x0F, .keep = 0xF0};

    const bool isColumn = edge == ImageEdge::FirstColumn || edge == ImageEdge::LastColumn;
    const int lines = isColumn ? m_width : m_height;

    Offset offset = m_format == TextureFormat::Rgba8888 ? AlphaByte : AlphaNibble;
    // Keeps the lines within the image and within the ramp. A depth of 0 or less softens nothing.
    offset.count = std::min({lines, m_depth, MaxDepth});
    offset.step = isColumn ? m_pixelSize : m_stride;
    offset.lineStep = isColumn ? m_stride : m_pixelSize;
    // The extra 1 lets a column reach its last row: 50 rows of stride 400 end at 49 * 400 = 19600,
    // with a span of 19601. For a row, bytes at the end that do not fill a pixel are dropped.
    offset.span = isColumn ? (m_height - 1) * m_stride + 1 : m_stride - m_stride % m_pixelSize;
    // Starts at the outermost line and walks inwards, so the lowest cap falls on the border. With
    // 100 columns of 4 bytes, the last one's alpha starts at 3 + 99 * 4 = 399.
    if (edge == ImageEdge::LastColumn || edge == ImageEdge::LastRow) {
        offset.start += (lines - 1) * offset.step;
        offset.step = -offset.step;
    }
    return offset;
}

void EdgeSoft::SoftenLine(Offset offset)
{
    const bool scalesColor = m_premultiplied && m_format == TextureFormat::Rgba8888;
    unsigned char* bytes = m_converedBuffer.GetWritableData();

    for (int line = 0; line < offset.count; ++line) {
        unsigned char* first = bytes + offset.start + line * offset.step;
        for (int64_t along = 0; along < offset.span; along += offset.lineStep) {
            unsigned char* alpha = first + along;
            const int before = *alpha;
            const int after = (before & offset.keep) | std::min(before & offset.max, offset.ramp[line]);
            *alpha = static_cast<unsigned char>(after);

            // Premultiplied colour has to shrink with its alpha: 200 at alpha 255 becomes 200 * 50
            // / 255 = 39. `before` cannot be 0 here, since alpha changes only when it was above
            // the cap.
            if (scalesColor && after != before) {
                for (unsigned char* color = alpha - Rgba8888AlphaByte; color != alpha; ++color)
                    *color = static_cast<unsigned char>(*color * after / before);
            }
        }
    }
}

} // namespace lumora::zandel
