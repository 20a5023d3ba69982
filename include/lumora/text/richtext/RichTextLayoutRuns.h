#pragma once

#include <lumora/foundation/math/Color.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/text/fonts/Font.h>

namespace lumora::zandel {

/// Rich text made flat for the layout: one string, cut into runs of one font and colour, or of one image.
class ZANDEL_API RichTextLayoutRuns : public Referenced {
public:
    /// What an image is in the text.
    static constexpr char16_t ImageCharacter = 0xFFFC;

    struct Run {
        /// In code units.
        int start = 0, length = 0;
        /// Empty for an image, and for white space that no font has.
        Ref<Font> font;
        Color color;
        Ref<Texture> image;
        /// How far the image is raised above the baseline, and the room that it keeps free below it.
        RealFloat imageOffset, imageDescent;
    };

    /// Lengthens the last run if it has that font and colour.
    void AppendText(const String& piece, const Ref<Font>& font, const Color& color);
    void AppendImage(const Ref<Texture>& image, RealFloat offset, RealFloat descent);

    String text;
    List<Run> runs;
};

} // namespace lumora::zandel
