/*
 * Presents the runs of rich text to the paragraph layout as fonts, so that text and inline images
 * go through the same line breaking and placing. A text run wraps a font and its colour, an image
 * run wraps the image's glyph, and both hold a reference to what they wrap. The layout itself sees
 * just LEFontInstance; LayoutICU uses the kind to cast back to the concrete class. A FontRun
 * merely points at these objects, so they have to outlive the layout that uses them.
 */
#pragma once

#include "text/layout/LEFontInstance.h"

#include <lumora/foundation/math/Color.h>
#include <lumora/text/fonts/CMAPMapper.h>
#include <lumora/text/fonts/Font.h>
#include <lumora/text/glyphs/ImageGlyph.h>

namespace lumora::zandel {

/// A run of rich text as a font of the paragraph layout.
class ICUInterface : public LEFontInstance {
public:
    // Each kind stands for exactly one subclass, because LayoutICU takes whatever is not ImageKind
    // for an ICUFontInterface and casts without a check.
    enum Kind { TextKind, ImageKind };

    Kind GetKind() const { return m_kind; }
    // Image runs keep this white; text runs answer with their own colour.
    virtual Color GetColor() const { return Color::White; }

protected:
    explicit ICUInterface(Kind kind) : m_kind(kind) {}

private:
    Kind m_kind;
};

/// A font in a colour. Asking for a glyph's advance renders the glyph.
class ICUFontInterface final : public ICUInterface {
public:
    ICUFontInterface(const Font* font, const Color& color);

    std::span<const uint8_t> getFontTable(uint32_t tag) const override;
    /// The same for every font; shaping goes by the face's own.
    int getUnitsPerEM() const override { return NominalUnitsPerEm; }
    // Gives NoGlyph for every character when the font has no mapper.
    uint32_t mapCharToGlyph(int character) const override;
    void getGlyphAdvance(uint32_t glyph, LEPoint& advance) const override;
    float getXPixelsPerEm() const override { return m_font->GetXPixelsPerEm(); }
    float getYPixelsPerEm() const override { return m_font->GetYPixelsPerEm(); }
    float getScaleFactorX() const override { return m_font->GetScaleFactorX(); }
    float getScaleFactorY() const override { return m_font->GetScaleFactorY(); }
    int getAscent() const override;
    int getDescent() const override;
    int getLeading() const override;
    hb_face_t* getShapingFace() const override;
    Color GetColor() const override { return m_color; }

    const Font& GetFont() const { return *m_font; }

private:
    static constexpr int NominalUnitsPerEm = 2048;

    Ref<const Font> m_font;
    Color m_color;
    // May be null, which also turns off shaping for the run.
    ScopedPointer<CMAPMapper> m_mapper;
};

/// An inline image, as a font whose every glyph is that image.
class ICUFontImageInterface final : public ICUInterface {
public:
    ICUFontImageInterface(const Ref<const ImageGlyph>& image, int yOffset, int extraAscent)
        : ICUInterface(ImageKind), m_image(image), m_yOffset(yOffset), m_extraAscent(extraAscent)
    {
    }

    std::span<const uint8_t> getFontTable(uint32_t) const override { return {}; }
    int getUnitsPerEM() const override { return 1; }
    // The id merely carries the character along, as placing an image ignores it.
    uint32_t mapCharToGlyph(int character) const override { return uint32_t(character); }
    // Each glyph of the run takes the image's full width, so a run of two characters would show
    // the image twice.
    void getGlyphAdvance(uint32_t, LEPoint& advance) const override { advance = {float(m_image->width), 0}; }
    float getXPixelsPerEm() const override { return m_image->width; }
    float getYPixelsPerEm() const override { return m_image->height; }
    float getScaleFactorX() const override { return 1; }
    float getScaleFactorY() const override { return 1; }
    int getAscent() const override;
    // The offset is part of the ascent too, so ascent minus descent leaves the image height plus
    // the extra ascent, wherever the image is shifted.
    int getDescent() const override { return m_yOffset; }
    int getLeading() const override { return 0; }

    const ImageGlyph& GetImage() const { return *m_image; }
    int GetYOffset() const { return m_yOffset; }

private:
    Ref<const ImageGlyph> m_image;
    int m_yOffset, m_extraAscent;
};

} // namespace lumora::zandel
