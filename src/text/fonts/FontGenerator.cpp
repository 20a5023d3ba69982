/*
 * Opens font faces through FreeType, hands their tables to HarfBuzz and renders glyphs into 8-bit
 * coverage. Create searches a process-wide list by name and style, and on a miss opens an embedded
 * file, a given device file or one guessed from the face name. The library's mutex guards that
 * list and the opening of faces; m_mutex guards the current size and glyph slot of one face.
 * GenerateGlyph leaves its result in that slot, where the bitmap and metric getters read it until
 * the next load. Opened generators stay listed until ReleaseUnused drops those nobody else holds.
 */
#include <lumora/text/fonts/FontGenerator.h>

#include "text/fonts/DeviceFont.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/FontTTFData.h>

#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>

namespace lumora::zandel {
namespace {

/// In the order of FontTable.
constexpr uint32_t TableTags[FontTable::Count] = {
    FT_MAKE_TAG('G', 'S', 'U', 'B'), FT_MAKE_TAG('G', 'P', 'O', 'S'), FT_MAKE_TAG('G', 'D', 'E', 'F'),
    FT_MAKE_TAG('m', 'o', 'r', 't'), FT_MAKE_TAG('c', 'm', 'a', 'p'), FT_MAKE_TAG('k', 'e', 'r', 'n'),
};

/// FreeType gives lengths in 26.6 fixed point and scales in 16.16.
constexpr int LengthFractionBits = 6;
// With 6 fraction bits one unit is 1/64 pixel, so a raw length of 896 is 14.0 pixels.
constexpr float LengthUnit = 1.0f / (1 << LengthFractionBits);
constexpr float ScaleUnit = 1.0f / (1 << 16);
/// At this resolution a point is a pixel.
constexpr FT_UInt DotsPerInch = 72;

/// What may follow the face name in the name of a style's file.
std::span<const char16_t* const> GetFileSuffixes(FontFlags style)
{
    static constexpr const char16_t* Regular[] = {u"", u"-Regular"};
    static constexpr const char16_t* Bold[] = {u"b", u"bd", u"-Bold"};
    static constexpr const char16_t* Italic[] = {u"i", u"-Italic", u"-It"};
    static constexpr const char16_t* BoldItalic[] = {u"z", u"bi", u"-BoldItalic", u"-BoldIt"};
    // Indexed by the style bits: 0 regular, 1 bold, 2 italic, 3 both. The rows must stay in that
    // order.
    static constexpr std::span<const char16_t* const> ByStyle[FontFlags::Count] = {Regular, Bold, Italic, BoldItalic};
    return ByStyle[style.GetBits()];
}

// HarfBuzz calls this when it wants a table. The blob borrows the generator's bytes and has no
// destroy callback, so the table buffers must outlive the HarfBuzz face. The void pointer must be
// the FontGenerator that LoadTables passed in.
hb_blob_t* ReferenceShapingTable(hb_face_t*, hb_tag_t tag, void* generator)
{
    const std::span<const uint8_t> table = static_cast<const FontGenerator*>(generator)->GetShapingTable(tag);
    return hb_blob_create(reinterpret_cast<const char*>(table.data()), unsigned(table.size()), HB_MEMORY_MODE_READONLY,
                          nullptr, nullptr);
}

/// A bitmap that the font carries ready-made may have fewer than 8 bits a pixel, or more.
FT_Error ConvertToCoverage(FT_GlyphSlot slot)
{
    constexpr int FullCoverage = 255;

    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    // Unpacks to one byte a pixel. An alignment of 1 leaves no padding between rows, so the loop
    // below can walk rows * width bytes as one run.
    FT_Error error = FT_Bitmap_Convert(slot->library, &slot->bitmap, &converted, 1);
    if (!error) {
        // Stretches the source's grey levels to 0..255. A 1-bit bitmap has 2 greys, so levels is 1
        // and a set pixel becomes 255; with 4 greys levels is 3 and a 2 becomes 170. The lower
        // bound of 1 prevents a division by zero.
        const int levels = std::max(converted.num_grays - 1, 1);
        for (unsigned char& pixel : std::span(converted.buffer, size_t(converted.rows) * converted.width))
            pixel = static_cast<unsigned char>(pixel * FullCoverage / levels);
        // The slot may only point at bitmap memory it does not own. Once it owns its bitmap, the
        // swap can give it the converted buffer to free later, and the old buffer can be freed
        // here.
        error = FT_GlyphSlot_Own_Bitmap(slot);
    }
    if (!error)
        std::swap(slot->bitmap, converted);
    // Frees the slot's former bitmap after a swap, or whatever was converted if a step failed.
    FT_Bitmap_Done(slot->library, &converted);
    return error;
}

} // namespace

/// The FreeType library that all generators share, and the list of them.
class FontGenerator::FreeTypeLibraryScope : public Referenced, public ITraceable {
public:
    FreeTypeLibraryScope()
    {
        if (FT_Init_FreeType(&handle) != FT_Err_Ok)
            Trace(TraceLevel::Error, "Unable to init freetype library\n");
    }

    ~FreeTypeLibraryScope() override
    {
        if (FT_Done_FreeType(handle) != FT_Err_Ok)
            Trace(TraceLevel::Error, "Unable to shutdown freetype library\n");
    }

    void Emit(MemoryTracer* tracer) override { tracer->EmitAllocation(sizeof *this); }

    FT_Library handle = nullptr;
    /// Each set of libraries has a lock of its own, so theirs do not keep two threads from opening faces at once.
    Mutex mutex;
    // Guarded by mutex. The references keep opened generators alive between uses, and let new ones
    // take over tables that are already loaded.
    List<Ref<FontGenerator>> generators;
};

FontGenerator::FreeTypeLibraryScope& FontGenerator::GetLibrary()
{
    // Never released: the layout thread and the host's fonts may outlive any static.
    static FreeTypeLibraryScope* const library = MakeRef<FreeTypeLibraryScope>().Detach();
    return *library;
}

// Returns null if no font could be opened or it has no cmap table. A listed generator is matched
// by face name and flags alone; the full name and the file matter only when a new one has to be
// opened.
Ref<FontGenerator> FontGenerator::Create(const String& faceName, const String& fullFaceName, FontFlags flags,
                                         const String& fontFile)
{
    FreeTypeLibraryScope* const library = &GetLibrary();
    const Ref<FontTTFData> embedded = LibraryManager::Instance()->GetCurrentFontTTFLibrary()->Find(fullFaceName);

    // Held until the new generator is listed, so two threads cannot both open the same face. The
    // Open methods also walk the list and rely on this lock.
    const ScopedLock lock(library->mutex);
    for (const Ref<FontGenerator>& generator : library->generators) {
        if (generator->m_flags == flags && generator->m_faceName.GetView() == faceName.GetView())
            return generator;
    }

    // Declared after the lock, so a generator that fails to open is destroyed, and its face
    // closed, while the lock is still held.
    const Ref<FontGenerator> generator = new FontGenerator(library, faceName, flags);
    // An embedded file is final: if it does not open, no device file is tried. Otherwise the given
    // file comes first and the names guessed from the face name second.
    const bool opened =
        embedded ? generator->OpenEmbedded(embedded->Data)
                 : (!fontFile.IsEmpty() && generator->OpenDeviceFile(fontFile)) || generator->OpenByFaceName();
    if (!opened || !generator->LoadTables())
        return {};

    DebugTrace(TraceLevel::Debug, "font face %s has been loaded\n", faceName);
    library->generators.Add(generator);
    return generator;
}

// Drops the generators that only the list still refers to, which closes their faces under the
// library's lock.
void FontGenerator::ReleaseUnused()
{
    FreeTypeLibraryScope& library = GetLibrary();
    // A generator that only the list holds can find a new holder only through Create, which waits for this lock.
    const ScopedLock lock(library.mutex);
    List<Ref<FontGenerator>>& generators = library.generators;
    // Moves the generators still in use to the front, in their old order, and the unused to the
    // tail. With five listed and two unused, three stay and RemoveLast(2) cuts the rest.
    const auto unused =
        std::stable_partition(generators.begin(), generators.end(),
                              [](const Ref<FontGenerator>& generator) { return !generator->IsUnique(); });
    generators.RemoveLast(unsigned(generators.end() - unused));
}

// Counts the listed generators, including those nobody uses that ReleaseUnused has not yet
// dropped.
unsigned int FontGenerator::GetOpenCount()
{
    FreeTypeLibraryScope& library = GetLibrary();
    const ScopedLock lock(library.mutex);
    return library.generators.GetCount();
}

FontGenerator::FontGenerator(FreeTypeLibraryScope* library, const String& faceName, FontFlags flags)
    : m_faceName(String::Copy(faceName.GetView())), m_flags(flags), m_library(library)
{
}

FontGenerator::~FontGenerator()
{
    // Members are destroyed after this body, so the tables that the HarfBuzz face borrows and the
    // embedded bytes that the FreeType face reads are still there for both calls.
    hb_face_destroy(m_shapingFace);
    FT_Done_Face(m_face);
}

// Finds a listed generator that opened the same embedded file, or null. An empty file matches
// nothing, since generators opened from device files have no embedded one. The caller must hold
// the library's mutex.
const FontGenerator* FontGenerator::FindOpenerOf(const Binary& file) const
{
    for (const Ref<FontGenerator>& generator : m_library->generators) {
        if (!file.IsEmpty() && generator->m_embeddedFile == file)
            return generator.Get();
    }
    return nullptr;
}

// Reuses the bytes and tables of a generator that already opened this file, but still creates a
// face of its own, because the size and the glyph slot belong to the face.
bool FontGenerator::OpenEmbedded(const Binary& file)
{
    if (const FontGenerator* opener = FindOpenerOf(file)) {
        m_embeddedFile = opener->m_embeddedFile;
        std::ranges::copy(opener->m_tables, m_tables);
    } else {
        m_embeddedFile.Assign(file.GetData(), file.GetSize());
    }

    // FreeType reads from this memory for as long as the face is open and does not copy it, so
    // m_embeddedFile must stay unchanged until the destructor has closed the face.
    const FT_Error error =
        FT_New_Memory_Face(m_library->handle, m_embeddedFile.GetData(), m_embeddedFile.GetSize(), 0, &m_face);
    if (error)
        Trace(TraceLevel::Error, "Unable to create font %s, %d\n", m_faceName, error);
    return !error;
}

// Opens a face from a file on the device and takes over the tables of a listed generator that
// opened the same file. On failure m_fileName is left alone, so the caller can go on to the next
// name.
bool FontGenerator::OpenDeviceFile(const String& fileName)
{
    m_face = OpenDeviceFont(m_library->handle, fileName);
    if (!m_face)
        return false;

    // Any number of face names may lead to one file.
    m_fileName = String::Copy(fileName.GetView());
    const auto isOpener = [this](const Ref<FontGenerator>& other) { return other->m_fileName == m_fileName; };
    if (const auto opener = std::ranges::find_if(m_library->generators, isOpener);
        opener != m_library->generators.end())
        std::ranges::copy((*opener)->m_tables, m_tables);
    return true;
}

// Tries each suffix of the style with .ttf and then .otf, first on the name as given and then
// without its spaces. For "My Face" in bold it starts with "My Faceb.ttf" and gets to
// "MyFace-Bold.otf" last. The search stops at the first file that opens, because another call
// would overwrite m_face.
bool FontGenerator::OpenByFaceName()
{
    const auto openAnyFileOf = [this](const String& base) {
        return std::ranges::any_of(GetFileSuffixes(m_flags), [&](const char16_t* suffix) {
            return OpenDeviceFile(base + suffix + u".ttf") || OpenDeviceFile(base + suffix + u".otf");
        });
    };
    return openAnyFileOf(m_faceName) || (m_faceName.ContainsChar(u' ') && openAnyFileOf(m_faceName.Replace(u" ", u"")));
}

// Loads the tables that were not taken over from another generator, then builds the HarfBuzz face
// on them. A font may lack any of them but cmap, without which characters cannot be mapped to
// glyphs.
bool FontGenerator::LoadTables()
{
    for (int table = 0; table < FontTable::Count; ++table) {
        if (!m_tables[table])
            m_tables[table] = LoadFontData(m_face, TableTags[table]);
    }

    if (!m_tables[FontTable::CMAP]) {
        Trace(TraceLevel::Error, "Unable to get the cmap font table of face: %s\n", m_faceName);
        return false;
    }

    m_shapingFace = hb_face_create_for_tables(ReferenceShapingTable, this, nullptr);
    // HarfBuzz would otherwise look for these two values in the head and maxp tables, which
    // GetShapingTable does not supply.
    hb_face_set_upem(m_shapingFace, m_face->units_per_EM);
    hb_face_set_glyph_count(m_shapingFace, unsigned(m_face->num_glyphs));
    return true;
}

// Copies one table out of the face, or returns null if it is absent, empty or unreadable.
FontGenerator::TableData FontGenerator::LoadFontData(FT_Face face, unsigned int tag)
{
    FT_ULong length = 0;
    // With a length of 0 and no buffer FreeType only reports the table's size. The INT_MAX limit
    // keeps the cast to int for Resize from overflowing.
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) || length == 0 || length > INT_MAX)
        return {};

    const Ref data = MakeRef<Buffer_Referenced<unsigned char>>();
    if (!data->Resize(int(length)) || FT_Load_Sfnt_Table(face, tag, 0, data->GetWritableData(), &length))
        return {};
    return data;
}

// Gives an empty span for a table the font lacks. The span points into the generator's buffer and
// must not outlive it.
std::span<const uint8_t> FontGenerator::GetTable(FontTable::Enum table) const
{
    return m_tables[table] ? std::span(m_tables[table]->begin(), m_tables[table]->end()) : std::span<const uint8_t>();
}

std::span<const uint8_t> FontGenerator::GetShapingTable(uint32_t tag) const
{
    // A tag that is not in TableTags yields the end position, which equals FontTable::Count. It
    // has to be tested before GetTable, which would index past the array.
    const auto table = FontTable::Enum(std::ranges::find(TableTags, tag) - TableTags);
    // GSUB is reported as absent, so HarfBuzz finds no substitution rules in this face, though
    // GetTable still returns the table.
    return table == FontTable::Count || table == FontTable::GSUB ? std::span<const uint8_t>() : GetTable(table);
}

// Makes `pixels` the size of the face, or returns false and keeps the former one. ReadAtSize and
// GenerateGlyph call this with m_mutex already held, so the mutex must let its owner lock it
// again.
bool FontGenerator::SetSize(unsigned int pixels)
{
    const ScopedLock lock(m_mutex);
    if (pixels == m_currentSize)
        return true;

    // The size is passed in 26.6, so 12 pixels become 768. A width of 0 means the same as the
    // height.
    if (const FT_Error error =
            FT_Set_Char_Size(m_face, 0, FT_F26Dot6(pixels) << LengthFractionBits, DotsPerInch, DotsPerInch)) {
        Trace(TraceLevel::Error, "Unable to set character size, %d\n", error);
        // The face may be left half way to the refused size.
        if (m_currentSize != 0)
            FT_Set_Char_Size(m_face, 0, FT_F26Dot6(m_currentSize) << LengthFractionBits, DotsPerInch, DotsPerInch);
        return false;
    }
    m_currentSize = pixels;
    return true;
}

// Holds the lock over both the size change and the read, so no other thread can change the size in
// between. If the size is refused the result is a default value, such as 0.
template <class Read>
auto FontGenerator::ReadAtSize(unsigned int pixels, Read read)
{
    const ScopedLock lock(m_mutex);
    using Result = decltype(read(m_face->size->metrics));
    return SetSize(pixels) ? read(m_face->size->metrics) : Result();
}

RealFloat FontGenerator::GetXPixelsPerEm(unsigned int pixels)
{
    return ReadAtSize(pixels, [](const FT_Size_Metrics& size) { return float(size.x_ppem); });
}

RealFloat FontGenerator::GetYPixelsPerEm(unsigned int pixels)
{
    return ReadAtSize(pixels, [](const FT_Size_Metrics& size) { return float(size.y_ppem); });
}

// Gives 1/64 pixels per design unit. At 12 pixels and 2048 units per em the raw scale is 24576,
// which becomes 0.375; 2048 units then make 768, or 12 pixels.
RealFloat FontGenerator::GetScaleFactorX(unsigned int pixels)
{
    return ReadAtSize(pixels, [](const FT_Size_Metrics& size) { return float(size.x_scale) * ScaleUnit; });
}

RealFloat FontGenerator::GetScaleFactorY(unsigned int pixels)
{
    return ReadAtSize(pixels, [](const FT_Size_Metrics& size) { return float(size.y_scale) * ScaleUnit; });
}

RealFloat FontGenerator::GetLineHeight(unsigned int pixels)
{
    return ReadAtSize(pixels, [](const FT_Size_Metrics& size) { return float(size.height) * LengthUnit; });
}

// Scales the box that encloses the font's glyphs to pixels, with ppem added to the span before
// dividing. For a ppem of 16, an em of 2048 and a box from -200 to 2000 the result is 16 * 2216 /
// 2048 = 17.
SizeT<unsigned int> FontGenerator::GetGlyphExtents(unsigned int pixels)
{
    // Unsigned subtraction wraps, so a negative low still gives the right distance. A face that is
    // not scalable may have no em, hence the test for 0.
    const auto extent = [em = m_face->units_per_EM](uint32_t pixelsPerEm, FT_Pos low, FT_Pos high) {
        return em == 0 ? 0 : pixelsPerEm * (uint32_t(high) - uint32_t(low) + pixelsPerEm) / em;
    };
    return ReadAtSize(pixels, [&](const FT_Size_Metrics& size) {
        const FT_BBox& box = m_face->bbox;
        return SizeT<unsigned int>(extent(size.x_ppem, box.xMin, box.xMax), extent(size.y_ppem, box.yMin, box.yMax));
    });
}

// Converts design units to fractions of the em, which do not depend on the size: 1536 of 2048
// units give 0.75.
RealFloat FontGenerator::ToEms(int designUnits) const
{
    return m_face->units_per_EM == 0 ? 0.0f : float(designUnits) / m_face->units_per_EM;
}

RealFloat FontGenerator::GetAscent() const
{
    return ToEms(m_face->ascender);
}

RealFloat FontGenerator::GetDescent() const
{
    // FreeType's descender is negative below the baseline; the sign is turned so that the descent
    // is positive.
    return ToEms(-m_face->descender);
}

RealFloat FontGenerator::GetUnderlinePosition() const
{
    return ToEms(m_face->underline_position);
}

RealFloat FontGenerator::GetUnderlineThickness() const
{
    return ToEms(m_face->underline_thickness);
}

// Renders one glyph at the given size. `info` is null after any failure. The lock spans every step
// up to the creation of the GlyphInfo, because the glyph sits in the face's only slot and another
// load would replace it.
bool FontGenerator::GenerateGlyph(unsigned int index, unsigned int pixels, Ref<GlyphInfo>& info)
{
    const ScopedLock lock(m_mutex);
    info.Reset();
    if (!SetSize(pixels) || !LoadGlyph(index))
        return false;

    if (const FT_Error error = RenderGlyph()) {
        Trace(TraceLevel::Error, "Unable to render glyph index: %d, %d\n", index, error);
        return false;
    }
    info = new GlyphInfo(this);
    return true;
}

// Loads a glyph with light hinting into the face's slot, without rendering it. The rest of the
// method only writes details of a failure to the log.
bool FontGenerator::LoadGlyph(unsigned int index)
{
    const FT_Error error = FT_Load_Glyph(m_face, index, FT_LOAD_TARGET_LIGHT);
    if (!error)
        return true;

    Trace(TraceLevel::Error, "Unable to generate outline glyph index: %d, %d\n", index, error);
    Trace(TraceLevel::Error, "FT_Load_Glyph failed: family name: %s, height: %i\n", m_face->family_name, m_currentSize);
    if (m_face->glyph) {
        const FT_Outline& outline = m_face->glyph->outline;
        Trace(TraceLevel::Error, "point number: %u, contour number: %u, mask: %i\n", outline.n_points,
              outline.n_contours, outline.flags);
    }
    // Runs under the lock of GenerateGlyph and asks for the size already set, so the face does not
    // change.
    Trace(TraceLevel::Error, "Can get lineHeight: %.2f\n", GetLineHeight(m_currentSize));

    // Only to tell, in the log, a glyph that cannot be hinted from one that cannot be read at all.
    if (const FT_Error plainError = FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT))
        Trace(TraceLevel::Error, "Unable to generate bitmap glyph index: %d, %d\n", index, plainError);
    // The glyph counts as failed even if the plain load worked, so the slot's content must not be
    // used.
    return false;
}

int FontGenerator::RenderGlyph()
{
    // Loading has worked out the bitmap's size, but has not yet allocated it.
    const FT_GlyphSlot slot = m_face->glyph;
    // Refuses an oversized glyph before any memory is spent on its pixels; GenerateGlyph logs the
    // returned error.
    if (slot->bitmap.width > MaxGlyphSide || slot->bitmap.rows > MaxGlyphSide)
        return FT_Err_Raster_Overflow;

    if (const FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
        return error;
    // FreeType leaves a ready-made bitmap as it is when asked to render, so its pixel format is
    // checked here.
    return slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? FT_Err_Ok : ConvertToCoverage(slot);
}

// Points into the glyph slot, so the pixels are valid only until the next load on this face.
const unsigned char* FontGenerator::GetBitmapData() const
{
    return m_face->glyph->bitmap.buffer;
}

unsigned int FontGenerator::GetBitmapWidth() const
{
    return m_face->glyph->bitmap.width;
}

unsigned int FontGenerator::GetBitmapRows() const
{
    return m_face->glyph->bitmap.rows;
}

// The distance in bytes from one row to the next, which may differ from the width.
unsigned int FontGenerator::GetBitmapPitch() const
{
    return unsigned(m_face->glyph->bitmap.pitch);
}

int FontGenerator::GetGlyphOriginX() const
{
    return m_face->glyph->bitmap_left;
}

// The height of the bitmap's top row above the baseline, with up as positive.
int FontGenerator::GetGlyphOriginY() const
{
    return m_face->glyph->bitmap_top;
}

int FontGenerator::GetGlyphAdvanceX() const
{
    // Drops the fraction of the 26.6 value by rounding down: 650 is about 10.16 pixels and gives
    // 10.
    return int(m_face->glyph->advance.x >> LengthFractionBits);
}

int FontGenerator::GetGlyphAdvanceY() const
{
    return int(m_face->glyph->advance.y >> LengthFractionBits);
}

void FontGenerator::Emit(MemoryTracer* tracer)
{
    tracer->EmitType(MemoryType::Font);
    tracer->EmitAllocation(sizeof *this);
    tracer->EmitAllocation(m_faceName.GetLength() * sizeof(char16_t));
    for (const TableData& table : m_tables) {
        if (table)
            tracer->EmitAllocation(table->GetCount());
    }
    m_library->Emit(tracer);
    tracer->EmitAllocation(sizeof *m_face + m_embeddedFile.GetSize());
}

} // namespace lumora::zandel
