/*
 * Checks whether a texture's first level can be read from its pixels, and works out the row stride
 * and byte count needed to do so. Failures are returned as words in `why`, which `TraceNotDrawn`
 * completes into one message.
 */
#include "Texels.h"

#include <lumora/foundation/core/Align.h>
#include <lumora/foundation/diagnostics/Trace.h>

#include <algorithm>

namespace lumora::zandel::backend {

std::optional<FirstLevel> FindFirstLevel(const Texture& texture, Utf8String& why)
{
    const List<MipLevel>& levels = texture.Levels;
    // A texture that lists no levels is treated as one level of its full size that starts at the
    // first byte.
    FirstLevel first{.level = levels.IsEmpty() ? MipLevel{texture.Width, texture.Height, 0, 0} : levels[0]};
    const MipLevel& level = first.level;
    const TextureFormat::Enum format = texture.GetFormat();
    if (!IsDrawableFormat(format)) {
        why = Utf8String::Format("its format %d is not one that is drawn", int(format));
        return std::nullopt;
    }
    // Has to precede `Holds`, whose unsigned `height - 1` would wrap around for a height of 0.
    if (level.width <= 0 || level.height <= 0 || level.offset < 0) {
        why = Utf8String::Format("its level of %d x %d at byte %d holds no pixels", level.width, level.height,
                                 level.offset);
        return std::nullopt;
    }

    first.texelBytes = Texture::GetBytesPerPixel(format);
    // `GetRowSize` uses `texelBytes`, so that is set first. A row of 5 texels of 3 bytes takes 15
    // bytes, or 16 if rows align to 4; a larger stride given by the texture wins.
    first.stride = std::max<uint64_t>(texture.GetStride(), AlignUp(first.GetRowSize(), uint64_t{TextureRowAlignment}));
    first.available = texture.IsCompacted() ? uint64_t(texture.GetDataDecompressedSize())
                                            : static_cast<uint64_t>(texture.Pixels.GetValue().GetSize());
    // The last row needs no padding: 3 such rows at a stride of 16 need 2 * 16 + 15 = 47 bytes.
    if (!first.Holds(level, first.stride)) {
        why = Utf8String::Format("its pixels end before its level of %d x %d does", level.width, level.height);
        return std::nullopt;
    }
    return first;
}

bool IsWithinExpansion(uint64_t bytes, Utf8String& why)
{
    // The limit itself, 67108864 bytes, is still allowed.
    if (bytes <= MaxTextureExpansion)
        return true;
    why = Utf8String::Format("readying it to be drawn would take %llu bytes on the way, more than the %llu allowed",
                             static_cast<unsigned long long>(bytes),
                             static_cast<unsigned long long>(MaxTextureExpansion));
    return false;
}

void TraceNotDrawn(const Texture& texture, const Utf8String& why)
{
    Trace(TraceLevel::Error, "Texture %u \"%s\" is not drawn: %s.\n", texture.GetID(), texture.Name.GetValue(), why);
}

} // namespace lumora::zandel::backend
