#pragma once

#include "text/layout/LEFontInstance.h"

#include <unicode/uscript.h>

#include <string>
#include <vector>

struct hb_buffer_t;

namespace lumora::zandel {

/// A stretch of a paragraph with one font, one script and one direction.
struct TextItem {
    const LEFontInstance* font;
    int start, limit;
    UScriptCode script;
    bool rightToLeft;
};

struct ShapedGlyph {
    uint32_t id;
    int character; ///< The code unit that it came from.
    float advance;
    LEPoint offset; ///< From the pen; y grows downwards.
};

/// Turns the items of one paragraph into glyphs, with kerning, mark placement and Arabic joining.
class Shaper {
public:
    Shaper(std::u16string_view paragraph, std::span<const TextItem> items);
    ~Shaper();
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;

    /// Appends the item's glyphs in reading order.
    void Shape(const TextItem& item, std::vector<ShapedGlyph>& glyphs);

private:
    void ShapeAtOnce(const TextItem& item, std::vector<ShapedGlyph>& glyphs);
    void MapOneToOne(const TextItem& item, std::vector<ShapedGlyph>& glyphs) const;

    std::u16string m_joinedText;
    std::u16string_view m_text;
    hb_buffer_t* m_buffer;
};

} // namespace lumora::zandel
