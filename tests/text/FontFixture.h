/*
 * Gives font tests a second opinion from FreeType, a short way to the current font library, and a
 * base that installs fonts below the test's root folder. ReferenceFace has a FreeType library of
 * its own, so sizes set on it do not touch the engine's faces.
 */
#pragma once

#include "support/DeviceFonts.h"
#include "support/EngineTest.h"
#include "support/StringPrinters.h"

#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/FontLibrary.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace lumora::test {

/// A font file as FreeType itself sees it, to hold the engine's results against.
class ReferenceFace {
public:
    explicit ReferenceFace(const std::string& file, int pixels = 32)
    {
        FT_Init_FreeType(&m_library);
        FT_New_Face(m_library, file.c_str(), 0, &m_face);
        // A width of 0 means the same as the height.
        FT_Set_Pixel_Sizes(m_face, 0, pixels);
    }

    // Closing the library also closes the faces opened with it, so m_face needs no call of its
    // own.
    ~ReferenceFace() { FT_Done_FreeType(m_library); }

    FT_Face operator->() const { return m_face; }
    unsigned GetIndex(char32_t character) const { return FT_Get_Char_Index(m_face, character); }

    // Answers the face's only glyph slot, which the next Render or GetAdvance overwrites.
    const FT_GlyphSlotRec& Render(char32_t character) const
    {
        FT_Load_Char(m_face, character, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER);
        return *m_face->glyph;
    }

    // FreeType counts advances in 64ths of a pixel: 832 gives 13.
    int GetAdvance(char32_t character) const { return int(Render(character).advance.x / 64); }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

inline zandel::LockedFontLibrary Fonts()
{
    return zandel::LibraryManager::Instance()->GetCurrentFontLibrary();
}

template <class Base>
class WithFonts : public Base {
protected:
    WithFonts() { InstallFonts(this->root); }
};

} // namespace lumora::test
