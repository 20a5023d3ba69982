/*
 * Answers the paragraph layout's questions about a run from its font or its image, with metrics
 * cast to whole pixels.
 */
#include "text/layout/ICUInterface.h"

#include <lumora/foundation/math/Saturate.h>

namespace lumora::zandel {

ICUFontInterface::ICUFontInterface(const Font* font, const Color& color)
    : ICUInterface(TextKind), m_font(font), m_color(color),
      m_mapper(CMAPMapper::createUnicodeMapper(CMAPTable(font->GetTableCMAP())))
{
}

std::span<const uint8_t> ICUFontInterface::getFontTable(uint32_t tag) const
{
    const FontGenerator* generator = m_font->GetGenerator();
    return generator ? generator->GetShapingTable(tag) : std::span<const uint8_t>();
}

hb_face_t* ICUFontInterface::getShapingFace() const
{
    // Without a character map there is no shaping face either, so the layout falls back to one
    // glyph per character.
    return m_mapper ? m_font->GetGenerator()->GetShapingFace() : nullptr;
}

uint32_t ICUFontInterface::mapCharToGlyph(int character) const
{
    return m_mapper ? m_mapper->unicodeToGlyph(character) : NoGlyph;
}

void ICUFontInterface::getGlyphAdvance(uint32_t index, LEPoint& advance) const
{
    // The placeholder ids, and glyphs that cannot be had, take no room.
    const Glyph* glyph = index < DeletedGlyph ? m_font->GetGlyph(index) : nullptr;
    advance = glyph ? LEPoint{float(glyph->advance.x), float(glyph->advance.y)} : LEPoint{};
}

int ICUFontInterface::getAscent() const
{
    return SaturateCast<int>(m_font->GetAscent());
}

int ICUFontInterface::getDescent() const
{
    return SaturateCast<int>(m_font->GetDescent());
}

int ICUFontInterface::getLeading() const
{
    // A line height of 30 with ascent 20 and descent 5 leaves 5, so the three add up to the line
    // height again, apart from fractions.
    return SaturateCast<int>(m_font->GetLineHeight() - (m_font->GetAscent() + m_font->GetDescent()));
}

int ICUFontImageInterface::getAscent() const
{
    // A height of 16, an offset of -4 and 2 extra give 14. Summing in double keeps the integers
    // from overflowing before the cast saturates.
    return SaturateCast<int>(double(m_image->height) + m_yOffset + m_extraAscent);
}

} // namespace lumora::zandel
