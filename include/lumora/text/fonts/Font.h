#pragma once

#include <lumora/scene/properties/ListProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>
#include <lumora/text/fonts/FontGenerator.h>

namespace lumora::zandel {

class Glyph;
class Texture;
struct GlyphBatch;
struct GlyphInstance;

/// A face at one pixel height and in one style, with its metrics and glyphs. The class factory's "Font" is a
/// BitmapFont; ask `FontLibrary::FindFont` for one.
///
/// Until `Initialize` has succeeded the metrics are 0 and there are no tables and no glyphs. The layout thread reads
/// the fonts of the library, so hold `GetLayoutMutex` while changing one of those.
class ZANDEL_API Font : public Referenced, public ITraceable {
public:
    ~Font() override;

    /// Held for the length of a layout. Take it before the font library's lock.
    static Mutex& GetLayoutMutex();

    /// Brings together, by swapping, the instances that draw from one texture of one font, and lists those runs.
    static void OrderGlyphs(List<GlyphInstance>& instances, List<GlyphBatch>& batches);

    virtual RealFloat GetXPixelsPerEm() const { return m_xPixelsPerEm; }
    virtual RealFloat GetYPixelsPerEm() const { return m_yPixelsPerEm; }
    virtual RealFloat GetScaleFactorX() const { return m_scaleFactorX; }
    virtual RealFloat GetScaleFactorY() const { return m_scaleFactorY; }
    /// In pixels. The descent is positive below the baseline.
    virtual RealFloat GetLineHeight() const { return m_lineHeight; }
    virtual RealFloat GetAscent() const { return m_ascent; }
    virtual RealFloat GetDescent() const { return m_descent; }

    /// Opens the face and takes its metrics.
    virtual bool Initialize();
    /// Makes the ID from the face, the height and the style, as in "Roboto24BA".
    virtual void GenerateID();
    virtual bool Save(Serializer& writer) = 0;
    virtual bool Load(Deserializer& reader) = 0;
    /// The glyph texture whose `AddressKey` is `key`.
    virtual Ref<Texture> FindTargetTexture(unsigned int key) = 0;
    /// Renders the glyph if need be. Unless a reference is taken, the layout thread may reclaim it.
    virtual const Glyph* GetGlyph(unsigned int index) const = 0;

    /// Appends the glyph of each character, unshaped.
    void GetGlyphs(const String& text, List<const Glyph*>& glyphs) const;

    const String& GetID() const { return ID; }
    FontFlags GetFontFlags() const { return {Bold, Italic}; }
    /// The request that this font answers, without a file.
    FontIdAttributes GetAttributes() const;
    bool IsLayoutInfoValid() const { return m_layoutInfoValid; }
    FontGenerator* GetGenerator() const { return m_generator.Get(); }

    /// The file under "/system/fonts/": the one to open before `Initialize`, the one that was opened after it.
    const String& GetFontFileName() const { return m_fontFileName; }
    void SetFontFileName(const String& fileName) { m_fontFileName = fileName; }

    /// Fractions of the em; the underline's position is negative below the baseline.
    RealFloat GetUnderlinePosition() const { return m_underlinePosition; }
    RealFloat GetUnderlineThickness() const { return m_underlineThickness; }
    RealFloat GetStrikeoutThickness() const { return m_underlineThickness; }
    /// In pixels above the baseline.
    RealFloat GetStrikeoutPosition() const { return m_strikeoutPosition; }

    /// Empty when the font lacks the table. The bytes stay for the life of the process.
    std::span<const uint8_t> GetTableGSUB() const { return GetTable(FontTable::GSUB); }
    std::span<const uint8_t> GetTableGPOS() const { return GetTable(FontTable::GPOS); }
    std::span<const uint8_t> GetTableGDEF() const { return GetTable(FontTable::GDEF); }
    std::span<const uint8_t> GetTableMORT() const { return GetTable(FontTable::MORT); }
    std::span<const uint8_t> GetTableCMAP() const { return GetTable(FontTable::CMAP); }
    std::span<const uint8_t> GetTableKERN() const { return GetTable(FontTable::KERN); }

    /// The key in the font library.
    StringProperty ID;
    StringProperty FaceName;
    /// The ID of an embedded font file.
    StringProperty FullFaceName;
    /// In pixels.
    ExtendedProperty<int> Height;
    PrimitiveProperty<bool> Bold;
    PrimitiveProperty<bool> Italic;
    PrimitiveProperty<bool> Underline;
    PrimitiveProperty<bool> Strikeout;
    /// Shows only in the ID.
    PrimitiveProperty<bool> Antialias{true};
    StringProperty RangesIDs;
    ListProperty<unsigned int> GlyphIndexTranslation;
    ExtendedProperty<int> StyleID;
    using Properties =
        PropertyTable<PropertyRow<"ID"_id, &Font::ID>, PropertyRow<"FaceName"_id, &Font::FaceName>,
                      PropertyRow<"FullFaceName"_id, &Font::FullFaceName>, PropertyRow<"Height"_id, &Font::Height>,
                      PropertyRow<"Bold"_id, &Font::Bold>, PropertyRow<"Italic"_id, &Font::Italic>,
                      PropertyRow<"Underline"_id, &Font::Underline>, PropertyRow<"Strikeout"_id, &Font::Strikeout>,
                      PropertyRow<"Antialias"_id, &Font::Antialias>, PropertyRow<"RangesIDs"_id, &Font::RangesIDs>,
                      PropertyRow<"GlyphIndexTranslation"_id, &Font::GlyphIndexTranslation>,
                      PropertyRow<"StyleID"_id, &Font::StyleID>>;

protected:
    struct Kind {
        enum Enum { Plain, Bitmap };
    };

    explicit Font(Kind::Enum kind = Kind::Plain);

    PropertyList m_properties;

private:
    std::span<const uint8_t> GetTable(FontTable::Enum table) const;

    Kind::Enum m_kind;
    String m_fontFileName;
    bool m_layoutInfoValid = false;
    Ref<FontGenerator> m_generator;
    RealFloat m_underlinePosition, m_underlineThickness, m_strikeoutPosition;
    RealFloat m_xPixelsPerEm, m_yPixelsPerEm, m_scaleFactorX, m_scaleFactorY;
    RealFloat m_lineHeight, m_ascent, m_descent;
};

} // namespace lumora::zandel
