#pragma once

#include <unicode/uobject.h>

#include <cstdint>
#include <span>

struct hb_face_t;

namespace lumora::zandel {

struct LEPoint {
    float fX = 0, fY = 0;
};

/// A font at one size, as ParagraphLayout sees it. Lengths are in pixels.
class LEFontInstance : public icu::UMemory {
public:
    /// Glyph ids that stand for no glyph.
    static constexpr uint32_t DeletedGlyph = 0xFFFE, NoGlyph = 0xFFFF;
    static constexpr bool IsPlaceholder(uint32_t glyph) { return glyph == DeletedGlyph || glyph == NoGlyph; }

    virtual ~LEFontInstance() = default;

    virtual std::span<const uint8_t> getFontTable(uint32_t tag) const = 0;
    virtual int getUnitsPerEM() const = 0;
    virtual uint32_t mapCharToGlyph(int character) const = 0;
    virtual void getGlyphAdvance(uint32_t glyph, LEPoint& advance) const = 0;
    virtual float getXPixelsPerEm() const = 0;
    virtual float getYPixelsPerEm() const = 0;
    virtual float getScaleFactorX() const = 0;
    virtual float getScaleFactorY() const = 0;
    virtual int getAscent() const = 0;
    virtual int getDescent() const = 0;
    virtual int getLeading() const = 0;

    /// The tables of getFontTable as a face for the shaper. Without one each character is simply one glyph.
    virtual hb_face_t* getShapingFace() const { return nullptr; }

    float getAdvanceX(uint32_t glyph) const
    {
        LEPoint advance;
        getGlyphAdvance(glyph, advance);
        return advance.fX;
    }
};

/// The font of a paragraph's code units from the previous run's limit up to `limit`. The font is not owned.
struct FontRun {
    const LEFontInstance* font;
    int limit;
};

using FontRuns = std::span<const FontRun>;

} // namespace lumora::zandel
