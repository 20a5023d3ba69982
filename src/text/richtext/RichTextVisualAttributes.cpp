/*
 * Combines the attributes of nested spans: the inner face name and height win where set, flags add
 * up, and colors are blended by alpha.
 */
#include <lumora/text/richtext/RichTextVisualAttributes.h>

namespace lumora::zandel {
namespace {

Color LayOver(const Color& top, const Color& below)
{
    const float through = 1.0f - top.alpha;
    const float alpha = top.alpha + through * below.alpha;
    // With both colors fully transparent, the division in mix would be by zero.
    if (alpha == 0.0f)
        return Color::None;

    // Red at alpha 0.5 over opaque blue gives alpha 0.5 + 0.5 * 1 = 1, with red 0.5 and blue 0.5.
    const auto mix = [&](float upper, float lower) {
        return (upper * top.alpha + lower * through * below.alpha) / alpha;
    };
    return {mix(top.red, below.red), mix(top.green, below.green), mix(top.blue, below.blue), alpha};
}

} // namespace

RichTextVisualAttributes RichTextVisualAttributes::Embed(const RichTextVisualAttributes& outer,
                                                         const RichTextVisualAttributes& inner)
{
    return {inner.faceName.IsEmpty() ? outer.faceName : inner.faceName,
            inner.height > 0.0f ? inner.height : outer.height,
            LayOver(inner.color, outer.color),
            outer.style.bold || inner.style.bold,
            outer.style.italic || inner.style.italic,
            outer.decoration.underline || inner.decoration.underline,
            outer.decoration.strikeout || inner.decoration.strikeout};
}

} // namespace lumora::zandel
