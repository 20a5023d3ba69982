/*
 * Tests the way from a font request to glyphs: character maps, the font library with its caches,
 * fonts embedded in content, and the fallback chains made from the device's font lists. The
 * expected indices, metrics and advances come straight from FreeType through ReferenceFace.
 * Fonts() leads to the library that a test's calls share, so fonts found or added stay there until
 * the test clears or collects them, and several tests count on that.
 */
#include "support/EmbeddedFont.h"
#include "support/FileOpenCounter.h"
#include "support/TraceCapture.h"
#include "text/FontFixture.h"

#include <lumora/text/fonts/BitmapFont.h>
#include <lumora/text/fonts/CMAPMapper.h>
#include <lumora/text/fonts/FontFallback.h>
#include <lumora/text/fonts/FontGenerator.h>
#include <lumora/text/fonts/FontTTFData.h>
#include <lumora/text/fonts/FontsFamilyRecord.h>
#include <lumora/text/glyphs/Glyph.h>

#include <cmath>

namespace lumora::zandel {
namespace {

using namespace test;

class FontTest : public WithFonts<EngineTest> {
protected:
    // Expects the library to take the font as a new one; a font whose ID is already there makes
    // Add answer false.
    static Ref<Font> AddEmbeddedFont(const String& face, std::string_view file, bool prepare)
    {
        const Ref<Font> font = MakeEmbeddedFont(face, file);
        EXPECT_TRUE(Fonts()->Add(font.Get(), prepare));
        return font;
    }

    // The file is written below the root, while the list gets the path as the device would name
    // it.
    bool ReadList(FontsFamilyRecord& list, std::string_view xml)
    {
        root.Write("system/etc/list.xml", xml);
        return list.Initiate("/system/etc/list.xml");
    }
};

// Several tests rely on the details: the byte order mark in front, the family whose only file is
// missing, and the last family, which a reader would pass over if it insisted on the tag names
// `family`, `name` and `file`.
constexpr std::string_view SystemFonts =
    "\xEF\xBB\xBF<familyset>"
    "<family><nameset><name>sans</name></nameset><fileset><file>NotoSans-Regular.ttf</file></fileset></family>"
    "<family><fileset><file>missing.ttf</file></fileset></family>"
    "<other><nameset><n>Wide</n></nameset><fileset><f>DejaVuSans.ttf</f><f>DroidNaskh.ttf</f><f>DejaVuSans-Bold.ttf</"
    "f></fileset></other>"
    "</familyset>";

TEST_F(FontTest, MappersAgreeWithFreeTypeOverWholeFonts)
{
    for (const auto& [face, file] : {std::pair(u"DejaVu Sans", DejaVuSansFile),
                                     {u"DroidSansThai", NotoSansThaiFile},
                                     {u"DroidNaskh", NotoNaskhArabicFile}}) {
        const ReferenceFace reference(file);
        const auto mapper =
            CMAPMapper::createUnicodeMapper(CMAPTable(Fonts()->FindFont({face, 10.0f})->GetTableCMAP()));
        ASSERT_TRUE(mapper);
        // Goes through the first two Unicode planes, 131072 characters, gaps included, where both
        // sides must answer 0. The assertion stops at the first difference, so a broken mapper
        // does not flood the output.
        for (int character = 0; character < 0x20000; ++character)
            ASSERT_EQ(mapper->unicodeToGlyph(character), reference.GetIndex(character)) << file << ' ' << character;
        EXPECT_EQ(mapper->unicodeToGlyph(IllFormedChar), 0u);
    }
}

TEST(CMAPMapper, DamagedTablesGiveNoMapperOrGlyphZero)
{
    // clang-format off
    std::vector<uint8_t> table = {
        0, 0, 0, 1,  0, 3, 0, 1, 0, 0, 0, 12,       // one record: Windows, BMP
        0, 4, 0, 36, 0, 0, 0, 4, 255, 255, 255, 255, 255, 255, // two segments, and nonsense for the search
        0, 'B', 0, 'b',  0, 0,  0, 'A', 0, 'a',     // ends, reserved, starts
        0, 1, 0, 5,  0, 0, 0, 2,                    // deltas, range offsets
        0, 0, 0, 7,                                 // the glyphs of "a" and "b"
    };
    // clang-format on
    const auto mapper = CMAPMapper::createUnicodeMapper(CMAPTable(table));
    ASSERT_TRUE(mapper);
    // The first segment has no range offset, so its delta is added to the character: 65 + 1 = 66.
    // The second goes through the glyph array, its offset of 2 leading from its own field to the
    // word behind it. There "a" finds 0, which stays 0 without the delta, and "b" finds 7, to
    // which the delta 5 is added.
    EXPECT_EQ(mapper->unicodeToGlyph('A'), 'A' + 1u);
    EXPECT_EQ(mapper->unicodeToGlyph('a'), 0u);
    EXPECT_EQ(mapper->unicodeToGlyph('b'), 12u);

    // The table has 48 bytes, and the last four are the glyph array. Cuts at 44 to 47 bytes leave
    // the segments whole, so a mapper is made, but the entry of "b" in bytes 46 and 47 is not
    // complete and must give 0. Shorter cuts give no mapper.
    for (size_t size = 0; size < table.size(); ++size) {
        const std::vector<uint8_t> cut(table.begin(), table.begin() + size);
        const auto damaged = CMAPMapper::createUnicodeMapper(CMAPTable(cut));
        EXPECT_EQ(bool(damaged), size >= table.size() - 4) << size;
        EXPECT_TRUE(!damaged || damaged->unicodeToGlyph('b') == 0) << size;
    }

    // Byte 13 is the low byte of the subtable's format. Read as format 12, the number of groups
    // lies in bytes 24 to 27, which hold 255, 255, 0 and "B": more than four thousand million.
    table[13] = 12; // now a list of groups, far too many of them
    EXPECT_FALSE(CMAPMapper::createUnicodeMapper(CMAPTable(table)));
    // The format goes back first, so that the platform alone can be the reason for the next
    // refusal.
    table[13] = 4;
    table[5] = 0; // the Unicode platform does not count
    EXPECT_FALSE(CMAPMapper::createUnicodeMapper(CMAPTable(table)));
}

TEST_F(FontTest, ARequestOpensTheFileOfItsStyleAndTakesItsMetrics)
{
    // The size is cut to whole pixels: 24.7 becomes 24 in the ID and in the metrics, and the
    // request for 24.0 further down gets this same font.
    const Ref<Font> font = Fonts()->FindFont({u"DejaVu Sans", 24.7f, true, false, true});
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetID(), u"DejaVu Sans24BUA");
    EXPECT_EQ(font->GetFontFileName(), u"DejaVuSans-Bold.ttf");

    const ReferenceFace face(DejaVuSansBoldFile, 24);
    EXPECT_EQ(font->GetLineHeight(), face->size->metrics.height / 64.0f);
    EXPECT_EQ(font->GetAscent(), std::ceil(face->ascender * 24 / 2048.0f));
    // FreeType gives the descender as a negative number, so the sign is turned before rounding up.
    // The face has 2048 units to the em; the underline position stays a fraction of the em and is
    // not multiplied by 24.
    EXPECT_EQ(font->GetDescent(), std::ceil(-face->descender * 24 / 2048.0f));
    EXPECT_EQ(font->GetStrikeoutPosition(), (font->GetAscent() - font->GetDescent()) / 2);
    EXPECT_EQ(font->GetUnderlinePosition(), face->underline_position / 2048.0f);
    EXPECT_FALSE(font->GetTableGSUB().empty());

    List<const Glyph*> glyphs;
    font->GetGlyphs(u"Wi", glyphs);
    ASSERT_EQ(glyphs.GetCount(), 2u);
    EXPECT_EQ(glyphs[1]->advance.x, face.GetAdvance('i'));

    EXPECT_EQ(Fonts()->FindFont({u"DejaVu Sans", 24.0f, true, false, true}), font);
    // Another size of the same face is another font, but works with the same generator.
    EXPECT_EQ(Fonts()->FindFont({u"DejaVu Sans", 9.0f, true})->GetGenerator(), font->GetGenerator());
    // A size of 0 or an empty face name gives no font at all, whereas an unknown face name gives
    // one without glyphs.
    EXPECT_FALSE(Fonts()->FindFont({u"DejaVu Sans", 0.0f}));
    EXPECT_FALSE(Fonts()->FindFont({u"", 12.0f}));
}

TEST_F(FontTest, FaceNamesThatLeadToOneFileShareItsTables)
{
    const Ref<Font> first = Fonts()->FindFont({u"DejaVu Sans", 12.0f});
    const Ref<Font> second = Fonts()->FindFont({u"Deja Vu Sans", 12.0f});
    // Two empty tables could have equal pointers too, so the comparison below means something only
    // if there is a table.
    ASSERT_FALSE(first->GetTableGPOS().empty());
    // Compares addresses, not bytes: a second copy of the same table would fail.
    EXPECT_EQ(second->GetTableGPOS().data(), first->GetTableGPOS().data());
}

TEST_F(FontTest, AFontWithoutAFaceStaysInTheLibraryWithoutGlyphs)
{
    // The link lies one level above the fonts folder, so "../outside" would lead to a usable font
    // if a face name were taken as a path. The names with "./" and "/" would likewise reach an
    // installed file.
    std::filesystem::create_symlink(DejaVuSansFile, root.GetPath("system/outside.ttf"));
    TraceCapture traces;
    for (const Ref<Font>& font :
         {Fonts()->FindFont({u"Nowhere", 12.0f}), Fonts()->FindFont({u"../outside", 12.0f}),
          Fonts()->FindFont({u"./DejaVuSans", 12.0f}), Fonts()->FindFont({u"/DejaVuSans", 12.0f}),
          AddEmbeddedFont(u"DejaVuSans", "not a font", true)}) {
        ASSERT_TRUE(font);
        EXPECT_FALSE(font->IsLayoutInfoValid());
        EXPECT_EQ(font->GetGlyph(1), nullptr);
        // Without a face the answer is 0xFFFF, not the 0 that a mapper gives for a character it
        // lacks.
        EXPECT_EQ(Fonts()->GetGlyphIndex('a', font.Get()), 0xFFFFu);
    }
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Unable to create font DejaVuSans, "));
}

TEST_F(FontTest, AnEmbeddedFontLoadsFromContentAndOutlivesIt)
{
    const String id = AddEmbeddedFont(u"Shipped", ReadFile(NotoSansThaiFile), false)->GetID();
    const String path = String::FromUtf8(root.GetPath("fonts.zdl"));
    LibraryManager& libraries = *LibraryManager::Instance();
    Serializer writer;
    ASSERT_TRUE(writer.PushTag("Root"_id) && libraries.SaveLibraries(writer) && writer.PopTag() &&
                writer.Save(path, false, 0));
    // Otherwise the search by ID below could find the font added above instead of the loaded one.
    libraries.ClearAllLibraries();

    Ref reader = MakeRef<Deserializer>();
    ASSERT_TRUE(reader->Load(path) && libraries.LoadLibraries(*reader, true, false));
    const Ref<Font> font = Fonts()->Find(id);
    // After this and the next line only `font` is left, so it must itself keep alive the file
    // bytes that its glyphs are drawn from.
    reader.Reset();
    libraries.ClearAllLibraries();

    const ReferenceFace face(NotoSansThaiFile, 20);
    ASSERT_TRUE(font && font->IsLayoutInfoValid());
    EXPECT_EQ(font->GetGlyph(face.GetIndex(U'ก'))->advance.x, face.GetAdvance(U'ก'));
}

/// The file with the bounding box of its "head" table set to nothing.
std::string WithoutBoundingBox(std::string file)
{
    // An OpenType file has its table count in byte 4 and, from byte 12 on, a record of 16 bytes
    // for each table, with the tag first and the offset at 8. The box in "head" is four 16-bit
    // numbers from byte 36 on.
    constexpr size_t TableCountField = 4, FirstRecord = 12, RecordSize = 16, OffsetField = 8;
    constexpr size_t BoxFields = 36, BoxSize = 8;
    const auto read32 = [&file](size_t at) {
        // The numbers are big-endian. Each byte goes through uint8_t first, since a plain char may
        // be signed and would then spread its sign over the higher bits.
        return uint32_t(uint8_t(file[at])) << 24 | uint32_t(uint8_t(file[at + 1])) << 16 |
               uint32_t(uint8_t(file[at + 2])) << 8 | uint8_t(file[at + 3]);
    };
    const size_t tables = uint8_t(file[TableCountField]) << 8 | uint8_t(file[TableCountField + 1]);
    for (size_t record = FirstRecord; record < FirstRecord + tables * RecordSize; record += RecordSize) {
        // Eight bytes replace eight, so no table moves and the other offsets stay right.
        if (file.compare(record, 4, "head") == 0)
            file.replace(read32(record + OffsetField) + BoxFields, BoxSize, BoxSize, '\0');
    }
    return file;
}

TEST_F(FontTest, AFaceWithoutExtentsGivesEachGlyphAnAtlasOfItsOwn)
{
    // At 20 pixels the largest cell of the face comes out 0 wide and 0 high.
    const Ref<Font> font = AddEmbeddedFont(u"Boxless", WithoutBoundingBox(ReadFile(DejaVuSansFile)), true);
    ASSERT_TRUE(font->IsLayoutInfoValid());
    // Opens the unchanged file: the box has no part in the glyph indices or the outlines, so its
    // bitmaps still serve for comparison.
    const ReferenceFace face(DejaVuSansFile, 20);
    const Glyph* a = font->GetGlyph(face.GetIndex('a'));
    const Glyph* b = font->GetGlyph(face.GetIndex('b'));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width, face.Render('a').bitmap.width);
    // Different batch keys show that the two glyphs do not share an atlas.
    EXPECT_NE(a->GetBatchKey(), b->GetBatchKey());
}

TEST_F(FontTest, FacesOfOneEmbeddedFileShareItsMemory)
{
    // Each ReadFile makes a string of its own, so the engine can only tell by the contents that
    // First and Second are the same file.
    const Ref<Font> first = AddEmbeddedFont(u"First", ReadFile(NotoSansThaiFile), true);
    const Ref<Font> second = AddEmbeddedFont(u"Second", ReadFile(NotoSansThaiFile), true);
    const Ref<Font> other = AddEmbeddedFont(u"Other", ReadFile(NotoNaskhArabicFile), true);
    EXPECT_NE(first->GetGenerator(), second->GetGenerator());
    EXPECT_TRUE(second->GetGlyph(1));
    EXPECT_EQ(first->GetTableGPOS().data(), second->GetTableGPOS().data());
    EXPECT_NE(first->GetTableGPOS().data(), other->GetTableGPOS().data());
}

TEST_F(FontTest, ClearingTheLibrariesClosesTheFacesThatNoFontHolds)
{
    ClearLibraries();
    // The count may start above 0, so the test compares only differences from it.
    const unsigned int open = FontGenerator::GetOpenCount();
    const std::string thai = ReadFile(NotoSansThaiFile);
    Ref<Font> kept = AddEmbeddedFont(u"Kept", thai, true);
    // The references that come back are dropped at once, so the library alone holds this font and
    // the next.
    AddEmbeddedFont(u"Dropped", thai, true);
    AddEmbeddedFont(u"Also dropped", ReadFile(NotoNaskhArabicFile), true);
    EXPECT_EQ(FontGenerator::GetOpenCount(), open + 3);

    ClearLibraries();
    EXPECT_EQ(FontGenerator::GetOpenCount(), open + 1);
    // The face that went shared its copy of the file with the one that stays.
    const ReferenceFace face(NotoSansThaiFile, 20);
    EXPECT_EQ(kept->GetGlyph(face.GetIndex(U'ก'))->advance.x, face.GetAdvance(U'ก'));

    // With the last reference gone, clearing brings the count back to where it began, and the same
    // face can then be opened anew.
    kept.Reset();
    ClearLibraries();
    EXPECT_EQ(FontGenerator::GetOpenCount(), open);
    EXPECT_TRUE(AddEmbeddedFont(u"Kept", thai, true)->IsLayoutInfoValid());
    EXPECT_EQ(FontGenerator::GetOpenCount(), open + 1);
}

TEST_F(FontTest, ASecondFontOfAnIdOnlyAddsItsTranslations)
{
    // `second` is a bare bitmap font that takes on the ID of the first. Add answers false because
    // no font came in, yet {1} and {2, 3} end up as {1, 2, 3} in the font already there.
    const Ref<Font> first = Fonts()->FindFont({u"Noto Sans", 12.0f}), second = new BitmapFont;
    first->GlyphIndexTranslation = List<unsigned>{1};
    second->GlyphIndexTranslation = List<unsigned>{2, 3};
    second->ID = first->GetID();
    EXPECT_FALSE(Fonts()->Add(second.Get(), true));
    EXPECT_EQ(first->GlyphIndexTranslation.GetValue(), (List<unsigned>{1, 2, 3}));
}

TEST_F(FontTest, GarbageCollectionTakesFontsThatOnlyTheCachesHold)
{
    const Ref<Font> held = Fonts()->FindFont({u"Noto Sans", 12.0f});
    // When this statement ends, nothing in the test holds the 13-pixel font any more; what the
    // glyph lookup remembers of it must not keep it alive.
    Fonts()->GetGlyphIndex('a', Fonts()->FindFont({u"Noto Sans", 13.0f}).Get());
    Fonts()->GarbageCollection(false);
    EXPECT_EQ(Fonts()->GetEntries(), List<Font*>{held.Get()});
}

TEST_F(FontTest, WithoutListsTheChainOpensTheBuiltInFacesAsCharactersNeedThem)
{
    const Ref<FontFallbackChain> chain = FontFallback().GetChain({u"Noto Sans", 12.0f, true});
    EXPECT_EQ(chain->GetFirstFont()->GetID(), u"Noto Sans12BA");
    // The bold font heads the chain, but "a" comes from the font without the B in its ID. Only
    // these two are open so far.
    EXPECT_EQ(chain->GetFontForChar('a')->GetID(), u"Noto Sans12A");
    EXPECT_EQ(Fonts()->GetCount(), 2u);
    EXPECT_EQ(chain->GetFontForChar(U'ก')->GetID(), u"DroidSansThai12A");
    // No face of the chain has this character, so the search runs to the end and opens the faces
    // on its way, which brings the library to 15 fonts.
    EXPECT_FALSE(chain->GetFontForChar(U'字'));
    EXPECT_EQ(Fonts()->GetCount(), 15u);
}

TEST_F(FontTest, TheDevicesListsNameTheFiles)
{
    root.Write("system/etc/system_fonts.xml", SystemFonts);
    root.Write("system/etc/fallback_fonts.xml",
               "<familyset><family><fileset><file>DroidSansThai.ttf</file></fileset></family></familyset>");
    const FontFallback fallback;

    // Family names match whatever their case: "wIDE" finds "Wide".
    FontIdAttributes request(u"wIDE", 12.0f, true, true);
    // The face name is the file's family and style names run together.
    EXPECT_EQ(fallback.GetChain(request)->GetFirstFont()->FaceName.GetValue(), u"DejaVu SansBold");
    EXPECT_EQ(fallback.GetChain(request)->GetFontForChar(U'ก')->GetFontFileName(), u"DroidSansThai.ttf");
    // A name that no family bears falls back to the first family of the list.
    EXPECT_EQ(fallback.GetChain({u"unlisted", 12.0f})->GetFirstFont()->GetFontFileName(), u"NotoSans-Regular.ttf");

    // Sets the whole style anew, so bold is gone. The family has no italic file and gives its
    // plain one, whose name is written into the request.
    request.style = {.italic = true};
    ASSERT_TRUE(fallback.GetFontFileName(request));
    EXPECT_EQ(request.fontFileName, u"DejaVuSans.ttf");
}

TEST_F(FontTest, AFontThatAChainMadeFindsItsFileAgainWhenItComesFromContent)
{
    root.Write("system/etc/system_fonts.xml", SystemFonts);
    root.Write("system/etc/fallback_fonts.xml", SystemFonts);
    // This is the face name that a chain gives its font, not the name of a file, so the file has
    // to be found through the lists.
    const Ref<Font> saved = Fonts()->FindFont({u"DejaVu SansBold", 12.0f, true});
    EXPECT_TRUE(saved->IsLayoutInfoValid());
    EXPECT_EQ(saved->GetFontFileName(), u"DejaVuSans-Bold.ttf");
    // The chain must arrive at the very same font object, not at a second one for the same file.
    EXPECT_EQ(FontFallback::Instance().GetChain({u"wide", 12.0f, true})->GetFontForChar('a'), saved);
}

TEST_F(FontTest, FamiliesThatMatchComeFirst)
{
    FontsFamilyRecord list;
    ASSERT_TRUE(ReadList(list, SystemFonts));
    // The request names no family, only bold. Each family with a usable file gives one style: the
    // last has a bold file and moves to the front, "sans" follows, and the one whose file is
    // missing gives nothing.
    const List<Ref<FamilyFileStyle>> styles = list.GetFitesetFontList({u"", 12.0f, true});
    ASSERT_EQ(styles.GetCount(), 2u);
    EXPECT_EQ(styles[0]->fileName, u"DejaVuSans-Bold.ttf");
    EXPECT_EQ(styles[1]->fileName, u"NotoSans-Regular.ttf");
}

TEST_F(FontTest, UnusableListsAreRefused)
{
    const TraceCapture traces(false);
    // The cases are a closing tag cut short by five characters, a root without families, a family
    // whose only file is missing, and an empty family, which spoils the whole list although the
    // one before it is good.
    for (const std::string_view xml :
         {SystemFonts.substr(0, SystemFonts.size() - 5),
          std::string_view("<fonts/>"),
          {"<familyset><family><fileset><file>missing.ttf</file></fileset></family></familyset>"},
          {"<familyset><family><fileset><file>DejaVuSans.ttf</file></fileset></family><family/></familyset>"}}) {
        FontsFamilyRecord list;
        EXPECT_FALSE(ReadList(list, xml)) << xml;
        // A refused list must also answer no style, not even from a family read before the error.
        EXPECT_FALSE(list.GetFitesetFont({}));
    }
    // Only the damaged document is worth a word outside debugging; the others are quiet, as they always were.
    EXPECT_EQ(traces.GetText(), "[ParseFamilySetRecords] font list /system/etc/list.xml is not well-formed XML\n");
    EXPECT_EQ(traces.GetEntries().at(0).level, TraceLevel::Warning);
}

TEST_F(FontTest, AListOpensEachOfItsFilesOnceHoweverManyFamiliesShareIt)
{
    root.Write("system/fonts/Ogham.ttf", ReadFile(NotoSansOghamFile));
    root.Write("system/fonts/Lycian.ttf", ReadFile(NotoSansLycianFile));
    std::string xml = "<familyset>";
    // Families 2, 5 and so on up to 29 share the Lycian file, ten in all, and the other twenty the
    // Ogham one. So f29 leads to Lycian and f28 to Ogham, as 28 % 3 is 1.
    for (int family = 0; family < 30; ++family) {
        xml += "<family><nameset><name>f" + std::to_string(family) + "</name></nameset><fileset><file>" +
               (family % 3 == 2 ? "Lycian.ttf" : "Ogham.ttf") + "</file><file>missing.ttf</file></fileset></family>";
    }
    xml += "</familyset>";

    // Starts counting after the files are written and before the list is read, so only the opens
    // of the reading show.
    FileOpenCounter opens(root.GetPath("system/fonts"));
    FontsFamilyRecord list;
    ASSERT_TRUE(ReadList(list, xml));
    EXPECT_EQ(opens.GetCounts(), (std::map<std::string, int>{{"Lycian.ttf", 1}, {"Ogham.ttf", 1}}));

    const Ref<FamilyFileStyle> lycian = list.GetFitesetFont({u"F29", 12.0f});
    ASSERT_TRUE(lycian);
    EXPECT_EQ(lycian->fileName, u"Lycian.ttf");
    // The names belong to the temporary faces, which last until the end of the statement, after
    // the text has been copied.
    EXPECT_EQ(lycian->name, String::FromUtf8(std::string(ReferenceFace(NotoSansLycianFile)->family_name) +
                                             ReferenceFace(NotoSansLycianFile)->style_name));
    EXPECT_EQ(list.GetFitesetFont({u"f28", 12.0f})->fileName, u"Ogham.ttf");
    // Sharing files does not merge families: each of the thirty still gives its own style.
    EXPECT_EQ(list.GetFitesetFontList({u"f28", 12.0f}).GetCount(), 30u);
}

} // namespace
} // namespace lumora::zandel
