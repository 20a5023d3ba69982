/*
 * Finds the plain bytes of a texture and reads filtered colours from them. The cache unpacks
 * compacted textures and remembers refusals, both until a whole interval between two DropUnused
 * calls passes without a request. A sampler points into those bytes without owning them, so it
 * must be bound again for a later draw. Sampling turns each coordinate into two texels and a
 * weight in whole numbers, mixes up to four texels, and undoes premultiplication last.
 */
#include "Sampler.h"

#include <algorithm>
#include <cstring>

namespace lumora::zandel::software {
namespace {

using namespace backend;

constexpr int WeightBits = 8;
constexpr int FullWeight = 1 << WeightBits;
/// How many texels from the origin a coordinate can lie, so that it fits an int together with its weight.
constexpr float MaxTexel = 1 << 22;
/// The texels to a pixel at which, and below which, an axis is not filtered.
constexpr double EnlargedRate = 0.7;
/// Stands in for an alpha of 0 under a colour that is multiplied by it and yet is not black.
constexpr float LeastAlpha = 1.0f / 65536.0f;

/// Red to alpha, from the lowest bits up, each a byte in 16 bits: all four can be weighted by one multiplication.
using Texel = uint64_t;
// Times a number below 65536, this puts that number into all four channels, as Mix does with its
// rounding half and its mask.
constexpr Texel EachChannel = 0x0001'0001'0001'0001;

constexpr Texel MakeTexel(Texel red, Texel green, Texel blue, Texel alpha)
{
    return red | green << 16 | blue << 32 | alpha << 48;
}

template <TextureFormat::Enum Format>
Texel ReadTexel(const unsigned char* row, size_t x)
{
    if constexpr (Format == TextureFormat::Alpha8) {
        return MakeTexel(UINT8_MAX, UINT8_MAX, UINT8_MAX, row[x]);
    } else if constexpr (Format == TextureFormat::Rgb565 || Format == TextureFormat::Rgba4444) {
        // The low byte comes first in memory, whatever the byte order of the machine.
        const unsigned pixel = row[2 * x] | row[2 * x + 1] << 8;
        if constexpr (Format == TextureFormat::Rgb565) {
            using Layout = Rgb565Layout;
            return MakeTexel(Widen(pixel, Layout::RedShift, Layout::RedBits),
                             Widen(pixel, Layout::GreenShift, Layout::GreenBits),
                             Widen(pixel, Layout::BlueShift, Layout::BlueBits), OpaqueAlpha);
        } else {
            using Layout = Rgba4444Layout;
            constexpr int Bits = Layout::ChannelBits;
            return MakeTexel(Widen(pixel, Layout::RedShift, Bits), Widen(pixel, Layout::GreenShift, Bits),
                             Widen(pixel, Layout::BlueShift, Bits), Widen(pixel, Layout::AlphaShift, Bits));
        }
    } else {
        const unsigned char* pixel = row + x * (Format == TextureFormat::Rgb888 ? 3 : 4);
        // The fourth byte of Rgbx8888 is skipped over but not read as alpha.
        return MakeTexel(pixel[0], pixel[1], pixel[2], Format == TextureFormat::Rgba8888 ? pixel[3] : OpaqueAlpha);
    }
}

// Weights all channels at once. The largest sum, 255 * 256 + 128 = 65408, fits 16 bits, so no
// channel spills into the next; the mask removes the bits that the shift brings down from the
// neighbour. For 100 and 200 at weight 64: (19200 + 12800 + 128) >> 8 = 125.
Texel Mix(Texel first, Texel second, unsigned weight)
{
    const Texel sum = first * (FullWeight - weight) + second * weight + EachChannel * (FullWeight / 2);
    return sum >> WeightBits & EachChannel * UINT8_MAX;
}

// The alpha is raised in place first, so that multiplying by it later restores the colour: red 1
// at alpha 0 becomes 65536 at 1/65536, which gives 1 again, while the alpha still rounds to a byte
// of 0.
void DivideByAlpha(float* colors, size_t count, size_t pitch)
{
    float* alpha = colors + 3 * pitch;
    for (size_t i = 0; i < count; ++i)
        alpha[i] = std::max(alpha[i], LeastAlpha);
    for (float* channel = colors; channel != alpha; channel += pitch) {
        for (size_t i = 0; i < count; ++i)
            channel[i] /= alpha[i];
    }
}

} // namespace

std::optional<FirstLevel> PixelCache::GetPixels(Texture& texture, const unsigned char*& pixels)
{
    Utf8String why;
    std::optional<FirstLevel> first = FindFirstLevel(texture, why);
    // Checked before anything is unpacked, so an excessive size never gets its memory.
    if (first && texture.IsCompacted() && !IsWithinExpansion(first->available, why))
        first.reset();
    if (!first) {
        Refuse(texture, why);
        return std::nullopt;
    }

    const Binary& stored = texture.Pixels;
    pixels = stored.GetData();
    // Plain pixels are used where they lie and need no entry.
    if (!texture.IsCompacted())
        return first;

    const int32_t size = texture.GetDataDecompressedSize();
    auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& known) {
        return known.source.GetValue().GetData() == stored.GetData() && known.size == size;
    });
    if (entry == m_entries.end()) {
        entry = m_entries.insert(entry, {texture.Pixels, size, {}});
        // An entry that gets no pixels stays in the list too, so a failed unpacking is not
        // repeated while the texture is still asked for.
        texture.DecompressPixel(entry->pixels);
    }

    entry->used = true;
    pixels = entry->pixels.Get();
    if (!pixels) {
        Refuse(texture, "its compacted pixels cannot be unpacked");
        return std::nullopt;
    }
    return first;
}

// Compares the state as well as the address, so a texture that was changed since is judged and
// traced anew.
bool PixelCache::Refusal::Is(const Texture& other) const
{
    return texture == &other && source.GetValue().GetData() == other.Pixels.GetValue().GetData() &&
           source.GetValue().GetSize() == other.Pixels.GetValue().GetSize() && width == other.Width &&
           height == other.Height && format == other.Format && levels == other.Levels.GetValue().GetCount();
}

void PixelCache::Refuse(const Texture& texture, const Utf8String& why)
{
    const auto known =
        std::find_if(m_refusals.begin(), m_refusals.end(), [&](const Refusal& refusal) { return refusal.Is(texture); });
    if (known != m_refusals.end()) {
        known->used = true;
        return;
    }
    m_refusals.push_back({&texture, texture.Pixels, texture.Width, texture.Height, texture.Format,
                          texture.Levels.GetValue().GetCount()});
    TraceNotDrawn(texture, why);
}

// The marks are cleared only after the removal; the other way round everything would go. An entry
// made in one frame survives that frame's end, and goes at the next unless it was used again.
void PixelCache::DropUnused()
{
    std::erase_if(m_entries, [](const Entry& entry) { return !entry.used; });
    std::erase_if(m_refusals, [](const Refusal& refusal) { return !refusal.used; });
    for (Entry& entry : m_entries)
        entry.used = false;
    for (Refusal& refusal : m_refusals)
        refusal.used = false;
}

bool Sampler::Bind(Texture& texture, PixelCache& cache)
{
    m_format = texture.GetFormat();
    const unsigned char* pixels = nullptr;
    const std::optional<FirstLevel> first = cache.GetPixels(texture, pixels);
    if (!first)
        return false;

    m_pixels = pixels + first->level.offset;
    m_stride = first->stride;
    m_axes[0].size = first->level.width;
    m_axes[1].size = first->level.height;
    // Alpha8 reads as white, so there is no stored colour to divide.
    m_premultiplied = texture.Premultiply && m_format != TextureFormat::Alpha8;
    SetWrapModes(texture.GetWrapMode(), texture.GetWrapMode());
    return true;
}

// Resetting everything leaves one Alpha8 row with clamped, filtered axes. The bytes are not copied
// and must outlive the sampling.
void Sampler::BindAlphaRow(std::span<const unsigned char> row)
{
    *this = {};
    m_pixels = row.data();
    m_axes[0].size = static_cast<int>(row.size());
}

void Sampler::SetWrapModes(TextureWrapMode::Enum u, TextureWrapMode::Enum v)
{
    m_axes[0].repeats = u == TextureWrapMode::Repeat;
    m_axes[1].repeats = v == TextureWrapMode::Repeat;
}

// Must follow the binding, because it needs the size. On 64 texels a rate of 0.005 is 0.32 texels
// to a pixel and shows blocks; 0.02 is 1.28 and filters.
void Sampler::SetRate(int axis, double rate)
{
    m_axes[axis].filters = rate * m_axes[axis].size > EnlargedRate;
}

inline size_t Sampler::Axis::Wrap(int texel) const
{
    if (texel >= 0 && texel < size) [[likely]]
        return texel;
    if (!repeats)
        return texel < 0 ? 0 : size - 1;
    // The remainder of a negative number is not positive: with size 4, texel -1 gives -1 and then
    // 3, and 5 gives 1.
    const int rest = texel % size;
    return rest < 0 ? rest + size : rest;
}

inline Sampler::Taps Sampler::Axis::Locate(float coordinate) const
{
    const float scaled = coordinate * static_cast<float>(size);
    // The comparison is false for NaN, which therefore ends at the lower bound instead of in an
    // undefined conversion.
    const float bounded = scaled > -MaxTexel ? std::min(scaled, MaxTexel) : -MaxTexel;
    const int fixed = static_cast<int>(bounded * FullWeight + (bounded < 0.0f ? -0.5f : 0.5f));

    // Filtering counts from the texels' centres.
    const int position = filters ? fixed - FullWeight / 2 : fixed & -FullWeight;
    // The shift rounds down for negative positions too, which keeps the weight from 0 to 255. With
    // size 4, coordinate 0.5 is 512 in 256ths; filtered, 384 gives texel 1 at weight 128, half of
    // texels 1 and 2. Unfiltered it is texel 2 alone.
    const int texel = position >> WeightBits;
    const unsigned weight = position & (FullWeight - 1);
    return {Wrap(texel), weight != 0 ? Wrap(texel + 1) : 0, weight};
}

template <TextureFormat::Enum Format>
void Sampler::SampleAs(const float* u, const float* v, size_t count, float* colors, size_t pitch) const
{
    for (size_t i = 0; i < count; ++i) {
        const Taps x = m_axes[0].Locate(u[i]);
        const Taps y = m_axes[1].Locate(v[i]);
        const auto readRow = [&](size_t number) {
            const unsigned char* row = m_pixels + number * m_stride;
            const Texel left = ReadTexel<Format>(row, x.first);
            return x.weight != 0 ? Mix(left, ReadTexel<Format>(row, x.second), x.weight) : left;
        };

        // Mixes along the row first and then between rows; a weight of 0 saves reading the second
        // one.
        const Texel upper = readRow(y.first);
        const Texel texel = y.weight != 0 ? Mix(upper, readRow(y.second), y.weight) : upper;
        for (size_t channel = 0; channel < 4; ++channel)
            colors[channel * pitch + i] = static_cast<uint8_t>(texel >> 16 * channel) * (1.0f / UINT8_MAX);
    }
}

void Sampler::Sample(const float* u, const float* v, size_t count, float* colors, size_t pitch) const
{
    switch (m_format) {
    case TextureFormat::Rgb565:
        SampleAs<TextureFormat::Rgb565>(u, v, count, colors, pitch);
        break;
    case TextureFormat::Rgba4444:
        SampleAs<TextureFormat::Rgba4444>(u, v, count, colors, pitch);
        break;
    case TextureFormat::Rgb888:
        SampleAs<TextureFormat::Rgb888>(u, v, count, colors, pitch);
        break;
    case TextureFormat::Rgbx8888:
        SampleAs<TextureFormat::Rgbx8888>(u, v, count, colors, pitch);
        break;
    case TextureFormat::Rgba8888:
        SampleAs<TextureFormat::Rgba8888>(u, v, count, colors, pitch);
        break;
    default:
        SampleAs<TextureFormat::Alpha8>(u, v, count, colors, pitch);
        break;
    }

    // Dividing after the filter keeps transparent texels from tinting their neighbours.
    if (m_premultiplied)
        DivideByAlpha(colors, count, pitch);
}

} // namespace lumora::zandel::software
