#pragma once

#include <lumora/foundation/core/Export.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace lumora::zandel {

/// The header of the nine-patch chunk that Android keeps with an image, in the processor's byte order.
///
/// The x dividers, the y dividers and the colours follow it in memory, so it is only ever laid over a chunk's bytes,
/// aligned for 32-bit values. Its operations trust the counts: ask `IsWholeChunk` about bytes from outside first.
struct ZANDEL_API Res_png_9patch {
    /// Whether `size` bytes hold a header without a negative count, and all the values that it announces.
    static bool IsWholeChunk(const void* bytes, size_t size);

    /// Marks the bytes as deserialized, in place, and answers them as a header.
    static Res_png_9patch* deserialize(const void* bytes);
    int serializedSize() const;
    /// Writes `serializedSize` bytes, passing over the three locations.
    void serialize(void* destination) const;
    /// The same into zeroed bytes that the caller releases with `free`; null without memory.
    void* serialize() const;
    /// Turns the paddings, dividers and colours big-endian, as a PNG file holds them.
    void deviceToFile();

    /// The dividers alternate between the start and the end of a stretchable segment.
    std::span<const int32_t> GetXDivs() const { return {GetValues(), size_t(numXDivs)}; }
    std::span<const int32_t> GetYDivs() const { return {GetValues() + numXDivs, size_t(numYDivs)}; }

    int8_t wasDeserialized;
    int8_t numXDivs;
    int8_t numYDivs;
    int8_t numColors;
    /// The three locations count bytes from the start of the chunk. `deserialize` fills them and nothing reads them.
    uint32_t xDivsLocation;
    uint32_t yDivsLocation;
    int32_t paddingLeft;
    int32_t paddingRight;
    int32_t paddingTop;
    int32_t paddingBottom;
    uint32_t colorsLocation;

private:
    const int32_t* GetValues() const { return reinterpret_cast<const int32_t*>(this + 1); }
    int GetValueCount() const { return numXDivs + numYDivs + numColors; }
};

static_assert(sizeof(Res_png_9patch) == 32);

} // namespace lumora::zandel
