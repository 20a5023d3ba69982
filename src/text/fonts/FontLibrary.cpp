/*
 * Holds the fonts of a scene, and finds or creates the one that fits a request. FindFont answers
 * from a cache of earlier requests, then from the entries, and at last creates a font, gives it a
 * face and adds it. A second cache keeps one ICU interface per font for turning characters into
 * glyph indices. Both caches refer to entries, so they must be emptied when entries go or faces
 * change.
 */
#include <lumora/text/fonts/FontLibrary.h>

#include "text/layout/ICUInterface.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/scene/content/LibraryDefinitions.h>
#include <lumora/text/fonts/FontFallback.h>

namespace lumora::zandel {
namespace {

// Height goes through the same conversion as in CreateFont, so a font made for a request fits that
// request again. The font's file is not compared.
bool Fits(const Font& font, const FontIdAttributes& request)
{
    return font.Height == SaturateCast<int>(request.height) && font.GetFontFlags() == request.style &&
           FontDecoration{font.Underline, font.Strikeout} == request.decoration &&
           font.FaceName.GetValue().GetView() == request.faceName.GetView();
}

Ref<Font> CreateFont(const FontIdAttributes& request)
{
    const Ref<Font> font = ClassFactory::Instance()->Create<Font>("Font"_id);
    if (!font)
        return {};

    font->FaceName = request.faceName;
    font->Height = SaturateCast<int>(request.height);
    font->Bold = request.style.bold;
    font->Italic = request.style.italic;
    font->Underline = request.decoration.underline;
    font->Strikeout = request.decoration.strikeout;
    font->SetFontFileName(request.fontFileName);
    // The library looks entries up by ID, so the font needs one before Add.
    font->GenerateID();
    return font;
}

} // namespace

template class Library<Font, String>;

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

void FontLibrary::Emit(MemoryTracer* tracer)
{
    const ScopedLock lock(GetMutex());
    for (Font* font : GetEntries())
        tracer->EmitObject(font);
}

// Returns true only if the font became a new entry. For one already held, its glyph indices are
// merged into the held font instead. Without `prepare` the font is added as it is, and
// PrepareMissingFaces can give it a face later.
bool FontLibrary::Add(Font* font, bool prepare)
{
    if (!font)
        return false;

    const ScopedLock lock(GetMutex());
    if (Contains(font)) {
        MergeGlyphIndexTranslation(*font);
        return false;
    }

    if (prepare)
        PrepareNewEntry(*font);
    return Append(font);
}

// Fills in a missing file name from the fallback and prepares the font, then tries once more with
// a candidate file if that failed and the font has no full face name. Add appends the font
// whatever comes of this.
void FontLibrary::PrepareNewEntry(Font& font)
{
    FontIdAttributes request = font.GetAttributes();
    if (font.GetFontFileName().IsEmpty() && FontFallback::Instance().GetFontFileName(request))
        font.SetFontFileName(request.fontFileName);
    if (PrepareEntry(&font) || !font.FullFaceName.GetValue().IsEmpty())
        return;

    // The fonts that a layout opened are saved with the others, but without their files. Left without a face, they
    // would answer the same requests from now on and show nothing.
    if (const String fileName = FontFallback::Instance().GetCandidateFileName(request.faceName); !fileName.IsEmpty()) {
        font.SetFontFileName(fileName);
        PrepareEntry(&font);
    }
}

void FontLibrary::MergeGlyphIndexTranslation(const Font& font)
{
    const Ref<Font> held = Find(font.GetID());
    // Nothing to merge if the entry is this very object, or if the font brings its own glyphs.
    if (held == &font || font.GetGlyph(0))
        return;

    for (const unsigned int index : font.GlyphIndexTranslation.GetValue())
        held->GlyphIndexTranslation.GetValue().Add(index);
}

void FontLibrary::PrepareMissingFaces()
{
    const ScopedLock lock(GetMutex());
    for (Font* font : GetEntries()) {
        // An ICU interface built while the font had no face would keep its old answers, so the
        // cache is emptied once a face arrives.
        if (!font->IsLayoutInfoValid() && PrepareEntry(font))
            ClearLayoutCache();
    }
}

void FontLibrary::Remove(const String& id)
{
    // A cached answer could otherwise go on handing out the removed font.
    m_findCache.Clear();
    Library::Remove(id);
}

void FontLibrary::Clear()
{
    const ScopedLock lock(m_accessLock);
    ClearCaches();
    Library::Clear();
}

void FontLibrary::GarbageCollection(bool deep)
{
    const ScopedLock lock(m_accessLock);
    // Emptied first, so that the caches do not hold on to fonts the collection is about to judge.
    ClearCaches();
    Library::GarbageCollection(deep);
}

void FontLibrary::ClearCaches()
{
    m_findCache.Clear();
    ClearLayoutCache();
}

void FontLibrary::ClearLayoutCache()
{
    m_layoutCache.Clear();
}

// A null answer is cached as well, so a request that failed is not tried again until the cache is
// emptied.
Ref<Font> FontLibrary::FindFont(const FontIdAttributes& request)
{
    for (const Answer& answer : m_findCache) {
        if (answer.request == request)
            return answer.font;
    }

    const Ref<Font> font = FindOrCreate(request);
    m_findCache.Add({request, font});
    return font;
}

Ref<Font> FontLibrary::FindOrCreate(const FontIdAttributes& request)
{
    if (request.faceName.IsEmpty())
        return {};

    const ScopedLock lock(GetMutex());
    const List<Font*>& fonts = GetEntries();
    // Goes from the newest entry to the oldest, so the latest fitting font wins. The index is
    // tested before it is decremented: three entries give 2, 1, 0, and an empty list gives no
    // pass.
    for (uint32_t i = fonts.GetCount(); i-- > 0;) {
        if (Fits(*fonts[i], request))
            return fonts[i];
    }

    // A height of zero or less can match an existing font but never creates one; Add then gets
    // null and the result is null.
    const Ref<Font> font = request.height > 0.0f ? CreateFont(request) : nullptr;
    return Add(font.Get(), true) ? font : nullptr;
}

// Maps a character through the font's cached ICU interface, which is built on first use. Gives
// NoGlyph without a font or if the interface cannot be made or stored.
uint32_t FontLibrary::GetGlyphIndex(int character, const Font* font)
{
    if (!font)
        return LEFontInstance::NoGlyph;

    for (const ScopedPointer<ICUFontInterface>& instance : m_layoutCache) {
        if (&instance->GetFont() == font)
            return instance->mapCharToGlyph(character);
    }

    ScopedPointer instance = MakeScoped<ICUFontInterface>(font, Color::Black);
    if (!instance || !m_layoutCache.Add(std::move(instance)))
        return LEFontInstance::NoGlyph;
    // `instance` was moved into the cache, so the new interface is reached through its last
    // element.
    return m_layoutCache.GetLast()->mapCharToGlyph(character);
}

} // namespace lumora::zandel
