/*
 * Provides what fonts of every kind share: metrics, an identifying string, raw font tables and the
 * step from text to glyphs. Initialize creates the generator and copies the metrics for the
 * current Height from it, so a later change of height needs another call. It also sorts glyph
 * instances into batches that can be drawn together.
 */
#include <lumora/text/fonts/Font.h>

#include "text/layout/ICUInterface.h"

#include <lumora/text/glyphs/GlyphLayout.h>

#include <cmath>

namespace lumora::zandel {

Font::Font(Kind::Enum kind) : m_kind(kind)
{
    Properties::Register(*this, m_properties);
}

Font::~Font() = default;

// One mutex for all fonts, made on the first call and never destroyed.
Mutex& Font::GetLayoutMutex()
{
    static Mutex& mutex = *new Mutex;
    return mutex;
}

bool Font::Initialize()
{
    m_generator = FontGenerator::Create(FaceName, FullFaceName, GetFontFlags(), m_fontFileName);
    // On failure the metrics of an earlier call stay as they were, but the generator is gone.
    if (!m_generator)
        return false;

    const unsigned int pixels = Height.GetValue();
    m_fontFileName = m_generator->GetFileName();
    m_underlinePosition = m_generator->GetUnderlinePosition();
    m_underlineThickness = m_generator->GetUnderlineThickness();
    m_xPixelsPerEm = m_generator->GetXPixelsPerEm(pixels);
    m_yPixelsPerEm = m_generator->GetYPixelsPerEm(pixels);
    m_scaleFactorX = m_generator->GetScaleFactorX(pixels);
    m_scaleFactorY = m_generator->GetScaleFactorY(pixels);
    m_lineHeight = m_generator->GetLineHeight(pixels);
    // Rounded up to whole pixels: an ascent of 0.93 at height 20 is 18.6 and becomes 19. A
    // negative descent of -4.6 becomes -4.
    m_ascent = std::ceil(m_generator->GetAscent() * float(Height));
    m_descent = std::ceil(m_generator->GetDescent() * float(Height));
    // Half of ascent minus descent, whichever sign the descent has: 19 and -5 give 7. It needs the
    // two values above.
    m_strikeoutPosition = float((double(GetAscent()) - std::abs(double(GetDescent()))) * 0.5);
    m_layoutInfoValid = true;
    return true;
}

// A face "Sans" of height 20 in bold and underlined becomes "Sans20BU". Antialiasing tells only
// bitmap fonts apart.
void Font::GenerateID()
{
    const auto letter = [](bool shown, const char16_t* text) { return shown ? text : u""; };
    ID = String::Format(u"%s%d", FaceName.GetValue(), Height.GetValue()) + letter(Bold, u"B") + letter(Italic, u"I") +
         letter(Underline, u"U") + letter(Strikeout, u"S") + letter(m_kind == Kind::Bitmap && Antialias, u"A");
}

FontIdAttributes Font::GetAttributes() const
{
    return {FaceName, float(Height), Bold, Italic, Underline, Strikeout};
}

std::span<const uint8_t> Font::GetTable(FontTable::Enum table) const
{
    return m_generator ? m_generator->GetTable(table) : std::span<const uint8_t>();
}

// Looks up one glyph per character without any layout. Characters without a glyph are left out, so
// the list can be shorter than the text.
void Font::GetGlyphs(const String& text, List<const Glyph*>& glyphs) const
{
    const ICUFontInterface instance(this, Color::Black);
    int index = 0;
    for (int character; (character = text.GetNextChar(index)) > 0;) {
        if (const uint32_t glyph = instance.mapCharToGlyph(character); glyph != LEFontInstance::NoGlyph)
            glyphs.Add(GetGlyph(glyph));
    }
}

// Regroups the instances in place, so that each batch is one unbroken run. Keys A B A C B become A
// A B B C, with batches starting at 0, 2 and 4. The instance at `first` matches its own batch, so
// each round moves on by at least one.
void Font::OrderGlyphs(List<GlyphInstance>& instances, List<GlyphBatch>& batches)
{
    batches.RemoveAll();
    for (uint32_t first = 0; first < instances.GetCount();) {
        GlyphBatch batch = {instances[first].font, instances[first].glyph->GetBatchKey(), first, 0};
        for (uint32_t i = first; i < instances.GetCount(); ++i) {
            if (instances[i].glyph->GetBatchKey() != batch.batchKey || instances[i].font != batch.font)
                continue;
            // The next free place of the batch; whatever stood there moves back to i and is picked
            // up by a later batch.
            if (const uint32_t place = first + batch.count++; place != i)
                instances[i].Swap(instances[place]);
        }
        first += batch.count;
        batches.Add(std::move(batch));
    }
}

} // namespace lumora::zandel
