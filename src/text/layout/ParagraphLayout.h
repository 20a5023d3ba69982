#pragma once

#include "text/layout/Shaper.h"

#include <lumora/foundation/core/ScopedPointer.h>

#include <unicode/ubidi.h>

namespace lumora::zandel {

struct PlacedGlyph {
    const LEFontInstance* font;
    uint32_t id;
    int character;    ///< The code unit of the paragraph that it came from.
    LEPoint position; ///< From the line's left end, and downwards from its baseline.
};

/// One line, from left to right. White space at its end is part of it.
struct ParagraphLine {
    std::vector<const LEFontInstance*> visualRunFonts;
    std::vector<PlacedGlyph> glyphs;
};

/// Shapes one paragraph, once, and then cuts it into lines of any width. Its first strong character decides its
/// direction. The text and the fonts must outlive it and its lines.
class ParagraphLayout {
public:
    using Line = ParagraphLine;

    /// The font runs must cover the text.
    ParagraphLayout(std::u16string_view text, FontRuns fontRuns, UErrorCode& status);

    /// The next line; empty at the end. A width of 0 or less takes all that is left.
    ScopedPointer<Line> nextLine(float width);
    /// Starts again at the first line.
    void reflow() { m_lineStart = 0; }

private:
    int Length() const { return int(m_text.size()); }

    void ResolveDirections(UErrorCode& status);
    void FindItems(FontRuns fontRuns);
    void Shape();

    int FindLineLimit(float width);
    int FindOverflow(float width) const;
    void AppendVisualRun(Line& line, int start, int limit, bool rightToLeft, float& pen) const;

    std::u16string_view m_text;
    std::u16string m_bidiText;
    icu::LocalUBiDiPointer m_paragraphBidi, m_lineBidi;

    std::vector<TextItem> m_items;
    std::vector<ShapedGlyph> m_glyphs; ///< In reading order.
    std::vector<int> m_firstGlyph;     ///< For each code unit and the end: the first glyph that is not from before it.
    std::vector<int> m_lineBreaks;     ///< Found when the first line overflows.
    int m_lineStart = 0;
};

} // namespace lumora::zandel
