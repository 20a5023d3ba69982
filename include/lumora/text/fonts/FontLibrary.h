#pragma once

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/scene/content/Library.h>
#include <lumora/text/fonts/Font.h>

namespace lumora::zandel {

class ICUFontInterface;

extern template class Library<Font, String>;

/// The fonts, by ID, and the place where a request becomes a font.
///
///     Ref<Font> font = LibraryManager::Instance()->GetCurrentFontLibrary()->FindFont({u"Roboto", 24.0f});
///
/// The render thread and the layout thread share it: use it only through `GetCurrentFontLibrary`, which locks it.
class ZANDEL_API FontLibrary : public Library<Font, String> {
public:
    FontLibrary();
    ~FontLibrary() override;

    void Emit(MemoryTracer* tracer) override;
    uint32_t GetTypeHash() const override { return "FontLibrary"_id; }
    /// A font that cannot be prepared is added all the same, and has no glyphs.
    bool Add(Font* font, bool prepare) override;
    void Remove(const String& id) override;
    void OnEntryReloaded(Font*) override { ClearCaches(); }
    void Clear() override;
    void GarbageCollection(bool deep) override;
    bool PrepareEntry(Font* font) override { return font->Initialize(); }

    /// Gives the fonts that found no face another try, now that more embedded files are there.
    void PrepareMissingFaces();

    /// The last font that fits the request, or a new one, which is slow. Empty without a face name or a height.
    Ref<Font> FindFont(const FontIdAttributes& request);
    /// 0 when the font lacks the character; 0xFFFF without a font or a character map.
    uint32_t GetGlyphIndex(int character, const Font* font);
    void ClearLayoutCache();

    Mutex& GetAccessMutex() { return m_accessLock; }

private:
    struct Answer {
        FontIdAttributes request;
        Ref<Font> font;
    };

    Ref<Font> FindOrCreate(const FontIdAttributes& request);
    void PrepareNewEntry(Font& font);
    void MergeGlyphIndexTranslation(const Font& font);
    void ClearCaches();

    Mutex m_accessLock;
    List<Answer> m_findCache;
    List<ScopedPointer<ICUFontInterface>> m_layoutCache;
};

} // namespace lumora::zandel
