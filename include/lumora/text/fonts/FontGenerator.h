#pragma once

#include <lumora/foundation/core/Binary.h>
#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/foundation/math/Size.h>
#include <lumora/foundation/threading/Mutex.h>
#include <lumora/text/fonts/FontIdAttributes.h>

#include <span>

struct FT_FaceRec_;
struct hb_face_t;

namespace lumora::zandel {

/// The tables of a font file that text layout reads.
struct FontTable {
    enum Enum { GSUB, GPOS, GDEF, MORT, CMAP, KERN, Count };
};

/// One FreeType face: its tables, its metrics at any size, and its glyphs as 8-bit coverage bitmaps.
///
/// All fonts of one face name and style share a generator. It stays open for as long as a font holds it, and until the
/// libraries are cleared after that (`ReleaseUnused`). Any thread may use it. Opening a face and rendering a glyph are
/// slow; GlyphCache keeps the results.
class ZANDEL_API FontGenerator : public Referenced, public ITraceable {
public:
    /// Keeps the generator locked, so that the glyph that it rendered last stays readable. Let go of it soon.
    class GlyphInfo;
    using TableData = Ref<const Buffer_Referenced<unsigned char>>;

    /// A glyph with a longer side is not rendered: no texture could hold it.
    static constexpr int MaxGlyphSide = 2048;

    /// Opens the embedded file whose ID is `fullFaceName`, else `fontFile` on the device, else a device file named
    /// after the face and style. Empty when there is none, or it has no character map.
    static Ref<FontGenerator> Create(const String& faceName, const String& fullFaceName, FontFlags flags,
                                     const String& fontFile);
    /// Closes the faces that no font holds any more, with the copies of embedded files that they read. Clearing the
    /// libraries calls it, so that a host that shows one content after another keeps only the faces in use.
    static void ReleaseUnused();
    /// How many faces are open, for a host's account of its memory.
    static unsigned int GetOpenCount();
    /// A copy of one table of a face; empty when it has none.
    static TableData LoadFontData(FT_FaceRec_* face, unsigned int tag);

    ~FontGenerator() override;

    /// The file under "/system/fonts/"; empty for an embedded font.
    const String& GetFileName() const { return m_fileName; }
    /// Empty when the face lacks the table.
    std::span<const uint8_t> GetTable(FontTable::Enum table) const;
    /// The table with that tag if shaping may see it. Substitutions are withheld.
    std::span<const uint8_t> GetShapingTable(uint32_t tag) const;
    hb_face_t* GetShapingFace() const { return m_shapingFace; }

    bool SetSize(unsigned int pixels);

    /// The metrics at a size; 0 when the face cannot have that size.
    RealFloat GetXPixelsPerEm(unsigned int pixels);
    RealFloat GetYPixelsPerEm(unsigned int pixels);
    RealFloat GetScaleFactorX(unsigned int pixels);
    RealFloat GetScaleFactorY(unsigned int pixels);
    RealFloat GetLineHeight(unsigned int pixels);
    /// A cell that any glyph of the face fits into.
    SizeT<unsigned int> GetGlyphExtents(unsigned int pixels);

    /// Fractions of the em. The descent is positive below the baseline.
    RealFloat GetAscent() const;
    RealFloat GetDescent() const;
    RealFloat GetUnderlinePosition() const;
    RealFloat GetUnderlineThickness() const;

    bool GenerateGlyph(unsigned int index, unsigned int pixels, Ref<GlyphInfo>& info);

    /// The glyph that was rendered last, while its `GlyphInfo` is held.
    const unsigned char* GetBitmapData() const;
    unsigned int GetBitmapWidth() const;
    unsigned int GetBitmapRows() const;
    unsigned int GetBitmapPitch() const;
    int GetGlyphOriginX() const;
    int GetGlyphOriginY() const;
    int GetGlyphAdvanceX() const;
    int GetGlyphAdvanceY() const;

    void Emit(MemoryTracer* tracer) override;

private:
    class FreeTypeLibraryScope;

    static FreeTypeLibraryScope& GetLibrary();
    FontGenerator(FreeTypeLibraryScope* library, const String& faceName, FontFlags flags);

    bool OpenEmbedded(const Binary& file);
    bool OpenDeviceFile(const String& fileName);
    bool OpenByFaceName();
    bool LoadTables();
    const FontGenerator* FindOpenerOf(const Binary& file) const;

    template <class Read>
    auto ReadAtSize(unsigned int pixels, Read read);
    RealFloat ToEms(int designUnits) const;
    bool LoadGlyph(unsigned int index);
    int RenderGlyph();

    TableData m_tables[FontTable::Count];
    String m_faceName;
    FontFlags m_flags;
    Ref<FreeTypeLibraryScope> m_library;
    String m_fileName;
    /// FreeType reads an embedded file for as long as the face is open, which is longer than the content lives.
    /// All generators of one file share this copy of it, and their tables.
    Binary m_embeddedFile;
    FT_FaceRec_* m_face = nullptr;
    hb_face_t* m_shapingFace = nullptr;
    unsigned int m_currentSize = 0;
    Mutex m_mutex;
};

class FontGenerator::GlyphInfo : public Referenced {
public:
    explicit GlyphInfo(FontGenerator* generator) : m_generator(generator), m_lock(generator->m_mutex) {}

private:
    Ref<FontGenerator> m_generator;
    ScopedLock m_lock;
};

} // namespace lumora::zandel
