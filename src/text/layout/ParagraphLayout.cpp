/*
 * Shapes a paragraph once, then cuts the stored glyphs into lines. The constructor resolves bidi
 * levels, splits the text into items, shapes them and indexes the glyphs by code unit, in that
 * order because each step reads what the one before it stored. nextLine measures those glyphs from
 * m_lineStart, chooses a limit and places the line's bidi runs from left to right. Only
 * m_lineStart and the list of line breaks change between lines, so a new width needs no new
 * shaping.
 */
#include "text/layout/ParagraphLayout.h"

#include "text/layout/TextBoundaries.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace lumora::zandel {
namespace {

/// A character's script; USCRIPT_COMMON for one that goes with its neighbours.
UScriptCode GetScript(UChar32 character)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(character, &status);
    return U_FAILURE(status) || script == USCRIPT_INHERITED ? USCRIPT_COMMON : script;
}

// Lets leading quotes or digits take the script of the text after them.
UScriptCode FindFirstScript(std::u16string_view text)
{
    UScriptCode script = USCRIPT_COMMON;
    for (size_t next = 0; next < text.size() && script == USCRIPT_COMMON;) {
        UChar32 character;
        U16_NEXT(text, next, text.size(), character);
        script = GetScript(character);
    }
    return script;
}

} // namespace

ParagraphLayout::ParagraphLayout(std::u16string_view text, FontRuns fontRuns, UErrorCode& status)
    : m_text(text), m_bidiText(text), m_paragraphBidi(ubidi_open()), m_lineBidi(ubidi_open())
{
    // ICU calls do nothing on a failed status, so this error survives ResolveDirections. m_items
    // then stays empty, and nextLine answers nothing.
    if (fontRuns.empty() || fontRuns.back().limit != Length())
        status = U_ILLEGAL_ARGUMENT_ERROR;
    ResolveDirections(status);
    if (U_FAILURE(status))
        return;

    FindItems(fontRuns);
    Shape();
}

void ParagraphLayout::ResolveDirections(UErrorCode& status)
{
    // ICU would start a new paragraph at such a separator, and then refuse a line that runs across it.
    for (char16_t& unit : m_bidiText) {
        // Replacing unit for unit keeps every offset valid for m_text too.
        if ((unit < u' ' || unit > u'~') && u_charDirection(unit) == U_BLOCK_SEPARATOR)
            unit = u' ';
    }
    // The bidi object keeps a pointer to m_bidiText, which must not change from here on.
    ubidi_setPara(m_paragraphBidi.getAlias(), m_bidiText.data(), Length(), UBIDI_DEFAULT_LTR, nullptr, &status);
    // Asked for here so that a failure reaches the caller's status before FindItems reads the
    // levels.
    ubidi_getLevels(m_paragraphBidi.getAlias(), &status);
}

void ParagraphLayout::FindItems(FontRuns fontRuns)
{
    UErrorCode status = U_ZERO_ERROR;
    const UBiDiLevel* levels = ubidi_getLevels(m_paragraphBidi.getAlias(), &status);
    UScriptCode script = FindFirstScript(m_text);

    int next = 0;
    for (const FontRun& run : fontRuns) {
        const int runStart = next;
        while (next < run.limit) {
            const int start = next;
            UChar32 character;
            U16_NEXT(m_text, next, run.limit, character);
            // A common character keeps the script before it: in one font, "ab 12 где" gives a
            // Latin item [0, 6) and a Cyrillic one [6, 9).
            if (const UScriptCode own = GetScript(character); own != USCRIPT_COMMON)
                script = own;

            // The first test must stay first: at offset 0 there is no earlier level and no last
            // item to compare with.
            if (start == runStart || levels[start] != levels[start - 1] || script != m_items.back().script)
                m_items.push_back({run.font, start, next, script, levels[start] % 2 == 1});
            m_items.back().limit = next;
        }
    }
}

void ParagraphLayout::Shape()
{
    Shaper shaper(m_text, m_items);
    m_glyphs.reserve(m_text.size());
    for (const TextItem& item : m_items)
        shaper.Shape(item, m_glyphs);

    m_firstGlyph.resize(m_text.size() + 1);
    int glyph = 0;
    // Relies on glyphs in ascending character order. With glyphs from units 0 and 2 of a
    // three-unit text, the index is 0, 1, 1, 2.
    for (int unit = 0; unit <= Length(); ++unit) {
        while (glyph < std::ssize(m_glyphs) && m_glyphs[glyph].character < unit)
            ++glyph;
        m_firstGlyph[unit] = glyph;
    }
}

ScopedPointer<ParagraphLayout::Line> ParagraphLayout::nextLine(float width)
{
    if (m_lineStart >= Length() || m_items.empty())
        return {};

    const int start = m_lineStart;
    const int limit = m_lineStart = FindLineLimit(width);

    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = m_lineBidi.getAlias();
    ubidi_setLine(m_paragraphBidi.getAlias(), start, limit, bidi, &status);
    const int runCount = ubidi_countRuns(bidi, &status);

    ScopedPointer<Line> line(new Line);
    line->glyphs.reserve(m_firstGlyph[limit] - m_firstGlyph[start]);
    float pen = 0;
    for (int run = 0; run < runCount; ++run) {
        int offset = 0, length = 0;
        const bool rightToLeft = ubidi_getVisualRun(bidi, run, &offset, &length) == UBIDI_RTL;
        // ICU counts a run's offset from the line's start, not the paragraph's. The pen carries on
        // from run to run.
        AppendVisualRun(*line, start + offset, start + offset + length, rightToLeft, pen);
    }
    return line;
}

int ParagraphLayout::FindLineLimit(float width)
{
    int limit = width > 0 ? FindOverflow(width) : Length();
    // White space may hang over the width, so that it does not open the next line.
    while (limit < Length() && u_isWhitespace(m_text[limit]))
        ++limit;
    if (limit == Length())
        return limit;

    if (m_lineBreaks.empty())
        m_lineBreaks = TextBoundaries::FindLineBreaks(m_text);

    // A word that is wider than the line is split where it overflows.
    const auto after = std::ranges::upper_bound(m_lineBreaks, limit);
    return after != m_lineBreaks.begin() && after[-1] > m_lineStart ? after[-1] : limit;
}

/// Where the first cluster that does not fit starts. The line's first always fits, and a mark stays with its letter.
int ParagraphLayout::FindOverflow(float width) const
{
    const std::span<const ShapedGlyph> rest = std::span(m_glyphs).subspan(m_firstGlyph[m_lineStart]);
    float used = 0;
    for (const ShapedGlyph& glyph : rest) {
        used += glyph.advance;
        // The result lies past m_lineStart, so each line makes progress. Glyphs without an advance
        // are passed over, which keeps marks on the line of their letter.
        if (used > width && glyph.advance != 0 && glyph.character > std::max(rest[0].character, m_lineStart))
            return glyph.character;
    }
    return Length();
}

void ParagraphLayout::AppendVisualRun(Line& line, int start, int limit, bool rightToLeft, float& pen) const
{
    // Items are sorted and adjoin, so two searches find those that touch the run. For items [0, 6)
    // and [6, 9), a run from 4 to 8 takes both, and the loop clips them to 4..6 and 6..8.
    const std::span<const TextItem> items(std::ranges::upper_bound(m_items, start, {}, &TextItem::limit),
                                          std::ranges::lower_bound(m_items, limit, {}, &TextItem::start));
    // Glyphs are stored in reading order, so a right-to-left run takes both its items and their
    // glyphs from the back.
    const auto fromLeft = [rightToLeft](auto range, size_t i) { return range[rightToLeft ? range.size() - 1 - i : i]; };

    for (size_t i = 0; i < items.size(); ++i) {
        const TextItem item = fromLeft(items, i);
        const std::span<const ShapedGlyph> glyphs(m_glyphs.begin() + m_firstGlyph[std::max(item.start, start)],
                                                  m_glyphs.begin() + m_firstGlyph[std::min(item.limit, limit)]);
        line.visualRunFonts.push_back(item.font);
        for (size_t j = 0; j < glyphs.size(); ++j) {
            const ShapedGlyph glyph = fromLeft(glyphs, j);
            line.glyphs.push_back({item.font, glyph.id, glyph.character, {pen + glyph.offset.fX, glyph.offset.fY}});
            pen += glyph.advance;
        }
    }
}

} // namespace lumora::zandel
