#pragma once

#include <lumora/foundation/math/Color.h>
#include <lumora/text/fonts/FontIdAttributes.h>

namespace lumora::zandel {

/// How a stretch of rich text looks. What is empty, zero or transparent is left to the span around it.
struct ZANDEL_API RichTextVisualAttributes : FontIdAttributes {
    Color color = Color::None;

    RichTextVisualAttributes() = default;
    RichTextVisualAttributes(const String& faceName, RealFloat height, Color color, bool bold = false,
                             bool italic = false, bool underline = false, bool strikethrough = false)
        : FontIdAttributes(faceName, height, bold, italic, underline, strikethrough), color(color)
    {
    }

    bool operator==(const RichTextVisualAttributes&) const = default;

    /// What `inner` looks like inside `outer`: its face and height where it has them, the styles of both, and its
    /// colour laid over the outer one.
    static RichTextVisualAttributes Embed(const RichTextVisualAttributes& outer, const RichTextVisualAttributes& inner);
};

} // namespace lumora::zandel
