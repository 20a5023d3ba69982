/*
 * Checks, unpacks and writes nine-patch chunks: a fixed header followed directly by the x
 * dividers, the y dividers and the colors as 32-bit values. IsWholeChunk has to accept foreign
 * bytes before deserialize works on them in place. The serialize methods go the other way, and
 * deviceToFile changes the byte order for storage.
 */
#include <lumora/render/textures/NinePatchChunk.h>

#include <cstdlib>
#include <cstring>

#include <endian.h>

namespace lumora::zandel {

namespace {

constexpr int HeaderSize = sizeof(Res_png_9patch);
constexpr int ValueSize = sizeof(int32_t);

void MakeBigEndian(int32_t& value)
{
    value = static_cast<int32_t>(htobe32(static_cast<uint32_t>(value)));
}

} // namespace

bool Res_png_9patch::IsWholeChunk(const void* bytes, size_t size)
{
    if (!bytes || size < HeaderSize)
        return false;

    Res_png_9patch header;
    // Copied out because the bytes may not be aligned for the struct. Negative counts are ruled
    // out before serializedSize(), as they would make the chunk look smaller than it is.
    std::memcpy(&header, bytes, HeaderSize);
    return header.numXDivs >= 0 && header.numYDivs >= 0 && header.numColors >= 0 &&
           size >= static_cast<size_t>(header.serializedSize());
}

Res_png_9patch* Res_png_9patch::deserialize(const void* bytes)
{
    // Writes into the caller's bytes despite the const and returns a pointer into them, so they
    // must be writable, aligned and outlive the result. With two x and two y dividers, the y
    // dividers start 8 bytes after the header and the colors 16.
    auto* chunk = static_cast<Res_png_9patch*>(const_cast<void*>(bytes));
    chunk->wasDeserialized = 1;
    chunk->xDivsLocation = HeaderSize;
    chunk->yDivsLocation = chunk->xDivsLocation + ValueSize * chunk->numXDivs;
    chunk->colorsLocation = chunk->yDivsLocation + ValueSize * chunk->numYDivs;
    return chunk;
}

int Res_png_9patch::serializedSize() const
{
    return HeaderSize + ValueSize * GetValueCount();
}

void Res_png_9patch::serialize(void* destination) const
{
    const auto copy = [&](size_t begin, size_t end) {
        std::memmove(static_cast<char*>(destination) + begin, reinterpret_cast<const char*>(this) + begin, end - begin);
    };
    // The location fields are left out, so the destination keeps what it had there; deserialize
    // works them out again.
    copy(0, offsetof(Res_png_9patch, xDivsLocation));
    copy(offsetof(Res_png_9patch, paddingLeft), offsetof(Res_png_9patch, colorsLocation));
    copy(HeaderSize, static_cast<size_t>(serializedSize()));
}

void* Res_png_9patch::serialize() const
{
    // Zeroed memory gives the skipped location fields a fixed value. The caller releases the
    // result with std::free; it is null if the allocation fails.
    void* bytes = std::calloc(1, static_cast<size_t>(serializedSize()));
    if (bytes)
        serialize(bytes);
    return bytes;
}

void Res_png_9patch::deviceToFile()
{
    // Converts in place: on a little-endian device the values no longer read correctly as numbers
    // afterwards. The counts are not converted.
    for (int32_t* padding : {&paddingLeft, &paddingRight, &paddingTop, &paddingBottom})
        MakeBigEndian(*padding);

    auto* values = const_cast<int32_t*>(GetValues());
    for (int i = 0; i < GetValueCount(); ++i)
        MakeBigEndian(values[i]);
}

} // namespace lumora::zandel
