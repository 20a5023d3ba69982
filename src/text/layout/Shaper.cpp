#include "text/layout/Shaper.h"

#include <lumora/foundation/math/Saturate.h>

#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace lumora::zandel {
namespace {

/// The shaper works in whole numbers; these are 64ths of a pixel.
constexpr float UnitsPerPixel = 64;

constexpr char16_t Lam = 0x0644, FirstLamAlef = 0xFEF5, LastLamAlef = 0xFEFC, ZeroWidthSpace = 0x200B;

hb_position_t ToUnits(float pixels)
{
    return SaturateCast<hb_position_t>(pixels * UnitsPerPixel);
}

bool HasGlyph(uint32_t glyph)
{
    return glyph != 0 && !LEFontInstance::IsPlaceholder(glyph);
}

hb_bool_t GetNominalGlyph(hb_font_t*, void* font, hb_codepoint_t character, hb_codepoint_t* glyph, void*)
{
    *glyph = static_cast<const LEFontInstance*>(font)->mapCharToGlyph(int(character));
    return *glyph != 0;
}

hb_position_t GetAdvance(hb_font_t*, void* font, hb_codepoint_t glyph, void*)
{
    return ToUnits(static_cast<const LEFontInstance*>(font)->getAdvanceX(glyph));
}

/// A font for the shaper that asks `instance` for glyphs and advances, so that they agree with what is drawn.
hb_font_t* CreateShapingFont(const LEFontInstance& instance)
{
    static hb_font_funcs_t* const functions = [] {
        hb_font_funcs_t* made = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(made, GetNominalGlyph, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advance_func(made, GetAdvance, nullptr, nullptr);
        hb_font_funcs_make_immutable(made);
        return made;
    }();

    hb_font_t* font = hb_font_create(instance.getShapingFace());
    hb_font_set_funcs(font, functions, const_cast<LEFontInstance*>(&instance), nullptr);
    hb_font_set_scale(font, ToUnits(instance.getXPixelsPerEm()), ToUnits(instance.getYPixelsPerEm()));
    return font;
}

bool IsMark(char16_t unit)
{
    return u_charType(unit) == U_NON_SPACING_MARK;
}

/// The shaper goes back from each mark to its letter, so a heap of marks that no language has would take it minutes.
/// Answers where to break such a heap off, else `limit`.
int FindEndOfPiece(std::u16string_view text, int start, int limit)
{
    constexpr int MaxMarksInARow = 256;
    constexpr UChar32 FirstMark = 0x0300;

    for (int next = start, marks = 0; next < limit;) {
        UChar32 character;
        U16_NEXT(text, next, limit, character);
        marks = character >= FirstMark && (U_GET_GC_MASK(character) & (U_GC_M_MASK | U_GC_CF_MASK)) ? marks + 1 : 0;
        if (marks == MaxMarksInARow)
            return next;
    }
    return limit;
}

/// Whether the letter that `index` was joined with still shows as the lam-alef ligature.
bool IsPartOfLigature(std::u16string_view text, std::u16string_view joined, size_t index)
{
    const size_t step = text[index] == Lam ? 1 : -1;
    size_t partner = index + step;
    while (partner < text.size() && IsMark(text[partner]))
        partner += step;
    return partner < text.size() && joined[partner] >= FirstLamAlef && joined[partner] <= LastLamAlef;
}

/// The text with its Arabic letters in their joined forms, unit for unit. Fonts are shaped without their substitution
/// table, so joining is done on the characters.
std::u16string JoinArabic(std::u16string_view text, std::span<const TextItem> items)
{
    // ICU leaves spaces at either end where they are, even one that it has just made, and moves the rest past them.
    const std::u16string fenced = u'.' + std::u16string(text) + u'.';
    std::u16string joined = fenced;
    const int length = int(fenced.size());
    UErrorCode status = U_ZERO_ERROR;
    u_shapeArabic(fenced.data(), length, joined.data(), length,
                  U_SHAPE_LETTERS_SHAPE | U_SHAPE_LENGTH_FIXED_SPACES_NEAR, &status);
    if (U_FAILURE(status))
        return std::u16string(text);
    joined = joined.substr(1, text.size());

    // Vowel marks must stay marks to be placed, and a form is of no use to a font that lacks it.
    for (const TextItem& item : items) {
        for (int i = item.start; i < item.limit; ++i) {
            const bool isForm = joined[i] != text[i] && joined[i] != u' ';
            if (isForm && (IsMark(text[i]) || !HasGlyph(item.font->mapCharToGlyph(joined[i]))))
                joined[i] = text[i];
        }
    }

    // A ligature leaves a space in the place of one of its two letters.
    for (size_t i = 0; i < text.size(); ++i) {
        if (joined[i] == u' ' && text[i] != u' ')
            joined[i] = IsPartOfLigature(text, joined, i) ? ZeroWidthSpace : text[i];
    }
    return joined;
}

} // namespace

Shaper::Shaper(std::u16string_view paragraph, std::span<const TextItem> items)
    : m_text(paragraph), m_buffer(hb_buffer_create())
{
    if (std::ranges::find(items, USCRIPT_ARABIC, &TextItem::script) != items.end())
        m_text = m_joinedText = JoinArabic(paragraph, items);
}

Shaper::~Shaper()
{
    hb_buffer_destroy(m_buffer);
}

void Shaper::Shape(const TextItem& item, std::vector<ShapedGlyph>& glyphs)
{
    if (!item.font->getShapingFace())
        return MapOneToOne(item, glyphs);

    for (TextItem piece = item; piece.start < item.limit; piece.start = piece.limit) {
        piece.limit = FindEndOfPiece(m_text, piece.start, item.limit);
        ShapeAtOnce(piece, glyphs);
    }
}

void Shaper::ShapeAtOnce(const TextItem& item, std::vector<ShapedGlyph>& glyphs)
{
    hb_buffer_clear_contents(m_buffer);
    hb_buffer_set_flags(m_buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    hb_buffer_set_cluster_level(m_buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_set_direction(m_buffer, item.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(m_buffer, hb_script_from_string(uscript_getShortName(item.script), -1));
    hb_buffer_add_utf16(m_buffer, reinterpret_cast<const uint16_t*>(m_text.data()), int(m_text.size()), item.start,
                        item.limit - item.start);

    // Left to itself the shaper invents ligatures for a font without a substitution table, and picks wrong ones.
    constexpr hb_feature_t NoRequiredLigatures = {HB_TAG('r', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START,
                                                  HB_FEATURE_GLOBAL_END};
    hb_font_t* font = CreateShapingFont(*item.font);
    hb_shape(font, m_buffer, &NoRequiredLigatures, 1);
    hb_font_destroy(font);

    if (item.rightToLeft)
        hb_buffer_reverse(m_buffer);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(m_buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        glyphs.push_back({infos[i].codepoint,
                          int(infos[i].cluster),
                          places[i].x_advance / UnitsPerPixel,
                          {places[i].x_offset / UnitsPerPixel, places[i].y_offset / -UnitsPerPixel}});
    }
}

void Shaper::MapOneToOne(const TextItem& item, std::vector<ShapedGlyph>& glyphs) const
{
    for (int next = item.start; next < item.limit;) {
        const int start = next;
        UChar32 character;
        U16_NEXT(m_text, next, item.limit, character);
        const uint32_t glyph = item.font->mapCharToGlyph(character);
        glyphs.push_back({glyph, start, item.font->getAdvanceX(glyph), {}});
    }
}

} // namespace lumora::zandel
