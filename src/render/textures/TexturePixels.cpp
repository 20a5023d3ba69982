// The members of `Texture` that touch its pixels.

#include <lumora/render/textures/Texture.h>

#include <lumora/foundation/core/Pointers.h>
#include <lumora/foundation/diagnostics/Trace.h>

#include <DataCompressor.h>

#include <algorithm>
#include <span>

namespace lumora::zandel {

namespace {

constexpr int RgbaSize = 4;
constexpr int AlphaOffset = 3;

// True if both the rows that would be read and the level's declared size end within the pixel
// data. The last row needs no padding: 3 by 2 pixels with a stride of 16 touch 16 + 12 = 28 bytes.
bool LiesWithin(const MipLevel& level, int64_t stride, size_t pixelBytes)
{
    if (level.offset < 0 || level.size < 0 || level.width < 0 || level.height < 0)
        return false;

    const int64_t rowBytes = int64_t(level.width) * RgbaSize;
    const int64_t touched = level.height != 0 ? (level.height - 1) * stride + rowBytes : 0;
    return rowBytes <= stride && level.offset + std::max<int64_t>(touched, level.size) <= int64_t(pixelBytes);
}

bool IsOpaqueRow(const unsigned char* pixels, int count)
{
    // ANDing the alphas keeps the value only if every pixel has all the opaque bits, so one test
    // after the loop is enough. An empty row counts as opaque.
    unsigned char alpha = OpaqueAlpha;
    for (ptrdiff_t i = 0; i < count; ++i)
        alpha &= pixels[i * RgbaSize + AlphaOffset];
    return alpha == OpaqueAlpha;
}

} // namespace

/// A texture's pixels, decompressed for the length of a scope if they are compacted.
class Texture::PlainPixels {
public:
    // Plain pixels are viewed where they lie, so the texture's data must not change while this
    // object lives. Compacted ones are unpacked into a buffer owned here, and the texture itself
    // stays compacted.
    explicit PlainPixels(Texture& texture)
    {
        if (!texture.IsCompacted()) {
            m_bytes = texture.Pixels.GetValue();
        } else if (texture.DecompressPixel(m_decompressed)) {
            m_bytes = {m_decompressed.Get(), static_cast<size_t>(texture.m_dataDecompressedSize)};
        } else {
            Trace(TraceLevel::Error, "Decompress Pixel failed.\n");
            m_failed = true;
        }
    }

    bool HasFailed() const { return m_failed; }
    std::span<const unsigned char> GetBytes() const { return m_bytes; }

private:
    ScopedPointer<unsigned char[]> m_decompressed;
    std::span<const unsigned char> m_bytes;
    // Tells a failed decompression from a texture that simply has no pixels.
    bool m_failed = false;
};

void Texture::Initialize(int width, int height, TextureFormat::Enum format, const void* pixels, int pitch)
{
    // Size and format come first, because CopyIn works out the stride from them.
    Width = width;
    SourceWidth = width;
    Height = height;
    SourceHeight = height;
    Format = format;

    // Must be cleared before the scan below: CalculateTransparency asks IsTransparent(), which
    // would take an old true as the answer.
    FullyOpaque = false;
    Levels.GetValue().RemoveAll();
    // Only a real size is reset. A pending CompactOnSave request stays, so the new pixels are
    // still compacted when saved.
    if (IsCompacted())
        m_dataDecompressedSize = 0;

    // The old pixels are not cleared beforehand, since the source may point into them.
    if (pixels && CopyIn(static_cast<const unsigned char*>(pixels), pitch))
        Levels.GetValue().Add({width, height, 0, static_cast<int32_t>(Pixels.GetValue().GetSize())});
    else
        Pixels.GetValue().Clear();
    Pixels.ReleaseSource();

    if (pixels)
        CalculateTransparency();
}

/// False for a format and size whose bytes cannot be counted or held.
bool Texture::CopyIn(const unsigned char* pixels, int pitch)
{
    const int64_t stride = GetStride();
    const int64_t size = stride * Height;
    // GetStride gives 0 both for a row it cannot count and for zero width; only the latter is
    // accepted and leads to an empty buffer.
    if (GetBytesPerPixel(GetFormat()) < 0 || (stride <= 0 && Width != 0) || Height < 0 || size > INT32_MAX)
        return false;

    // Glyph atlases are replaced over and over at one size.
    Binary& current = Pixels.GetValue();
    // The old buffer is reused only if it is owned, has the right size and does not contain the
    // source, which would otherwise be overwritten while being read.
    const bool reusable =
        current.IsOwned() && current.GetSize() == size && !PointsInto(current.GetData(), current.GetSize(), pixels);
    Binary bytes = reusable ? std::move(current) : Binary();
    if (!bytes.Resize(static_cast<unsigned int>(size)))
        return false;

    // A negative pitch steps backwards through memory, so its magnitude gives the row length. With
    // pitch 10 and stride 12, 10 bytes are copied and 2 are zeroed.
    const int64_t copied = pitch != 0 ? std::min(std::abs(int64_t(pitch)), stride) : stride;
    unsigned char* target = bytes.GetWritableData();
    for (int64_t y = 0; target && y < Height; ++y, target += stride) {
        std::memcpy(target, pixels + y * pitch, static_cast<size_t>(copied));
        // Clears the padding, where a reused buffer still holds bytes of the previous image.
        std::fill(target + copied, target + stride, 0);
    }
    current = std::move(bytes);
    return true;
}

void Texture::CalculateTransparency()
{
    // FullyOpaque must be false on entry, otherwise the check returns early and the flag confirms
    // itself.
    FullyOpaque = !IsTransparent({0, 0, SourceWidth, SourceHeight});
}

bool Texture::IsTransparent(const RectangleT<int>& rect)
{
    // The cheap test comes first, so an opaque texture is never decompressed for this.
    return IsTransparent() && HasTransparentPixel(PlainPixels(*this), rect);
}

void Texture::IsTransparent(const RectangleT<int>* rects, uint32_t count, bool* transparent)
{
    if (count == 0 || !IsTransparent()) {
        std::fill_n(transparent, count, false);
        return;
    }

    // Shared by all rectangles, so compacted pixels are unpacked once instead of once per
    // rectangle.
    const PlainPixels pixels(*this);
    for (uint32_t i = 0; i < count; ++i)
        transparent[i] = HasTransparentPixel(pixels, rects[i]);
}

/// What cannot be inspected counts as transparent.
bool Texture::HasTransparentPixel(const PlainPixels& pixels, const RectangleT<int>& rect) const
{
    const List<MipLevel>& levels = Levels;
    const int64_t stride = GetStride();
    // Alpha is read for these two formats alone. Others with alpha, such as Rgba4444, are reported
    // as transparent without a look at their pixels.
    const bool hasAlphaByte = GetFormat() == TextureFormat::Rgba8888 || GetFormat() == TextureFormat::Transparent32B;
    if (pixels.HasFailed() || !hasAlphaByte || levels.IsEmpty() ||
        !LiesWithin(levels[0], stride, pixels.GetBytes().size()))
        return true;

    const MipLevel& level = levels[0];
    // Clips the rectangle to the first level. Nothing left after clipping means no transparent
    // pixel.
    const int left = std::max(rect.left, 0);
    const int right = std::min(rect.right, level.width);
    const int bottom = std::min(rect.bottom, level.height);
    if (left >= right)
        return false;

    for (int y = std::max(rect.top, 0); y < bottom; ++y) {
        if (!IsOpaqueRow(pixels.GetBytes().data() + level.offset + y * stride + int64_t(left) * RgbaSize, right - left))
            return true;
    }
    return false;
}

// Copies rows without converting them. The target must have room for rowBytes times Height bytes.
bool Texture::CopyOutBuffer(void* target, int rowBytes, bool flip)
{
    if (!target || rowBytes <= 0)
        return false;

    const PlainPixels pixels(*this);
    if (pixels.HasFailed())
        return false;

    const std::span<const unsigned char> source = pixels.GetBytes();
    if (source.empty()) {
        Trace(TraceLevel::Error, "CopyOutBuffer source or target is NULL.\n");
        return false;
    }

    const int64_t stride = GetStride();
    // The data must be exactly one image of this size, so further mip levels in the same pixels
    // make the copy fail.
    if (stride <= 0 || int64_t(source.size()) != stride * Height) {
        Trace(TraceLevel::Error, "CopyOutBuffer source and target buffer do not match.\n");
        return false;
    }

    const auto copied = static_cast<size_t>(std::min<int64_t>(rowBytes, stride));
    for (int64_t y = 0; y < Height; ++y) {
        // With four rows, a flip sends source row 0 to target row 3.
        const int64_t targetRow = flip ? Height - 1 - y : y;
        std::memcpy(static_cast<unsigned char*>(target) + targetRow * rowBytes, source.data() + y * stride, copied);
    }
    return true;
}

bool Texture::CompressPixel()
{
    const Binary& plain = Pixels;
    if (plain.IsEmpty() || IsCompacted()) {
        Trace(TraceLevel::Error, "skip if pixel size = 0 or m_DataDecompressSize > 0.\n");
        return false;
    }

    unsigned char* output = nullptr;
    unsigned int outputSize = 0;
    const bool compressed =
        DataCompressor::Compress(plain.GetData(), plain.GetSize(), output, outputSize, DataCompressor::Smallest);
    // Takes ownership before the result is checked, so the output is released on the failure path
    // too.
    const ScopedPointer<unsigned char[]> owner(output);

    Binary compacted;
    if (!compressed || !compacted.Assign(output, outputSize)) {
        Trace(TraceLevel::Error, "compress pixel failed.\n");
        return false;
    }

    // Read before the assignment below: plain refers to Pixels and would then give the compacted
    // size.
    m_dataDecompressedSize = static_cast<int32_t>(plain.GetSize());
    Pixels = compacted;
    Pixels.ReleaseSource();
    return true;
}

bool Texture::DecompressPixel(ScopedPointer<unsigned char[]>& pixels)
{
    if (!IsCompacted()) {
        DebugTrace(TraceLevel::Info, "Pixels is not compressed.\n");
        return false;
    }

    const Binary& compacted = Pixels;
    // Passed in as the expected size and compared with what comes back, so data that unpacks to
    // another length is refused.
    const auto expectedSize = static_cast<unsigned int>(m_dataDecompressedSize);
    unsigned char* output = nullptr;
    unsigned int outputSize = expectedSize;
    const bool decompressed = DataCompressor::Decompress(compacted.GetData(), compacted.GetSize(), output, outputSize);
    ScopedPointer<unsigned char[]> plain(output);
    if (!decompressed || outputSize != expectedSize)
        return false;

    // Handed over only on success; after a failure the caller's pointer is unchanged. Pixels
    // itself stays compacted.
    pixels = std::move(plain);
    return true;
}

} // namespace lumora::zandel
