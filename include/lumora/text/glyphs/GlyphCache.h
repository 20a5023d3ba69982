#pragma once

#include <lumora/text/fonts/FontGenerator.h>
#include <lumora/text/glyphs/GlyphAtlas.h>

#include <unordered_map>

namespace lumora::zandel {

/// The glyphs of one face, style and height, each rendered once and kept in an atlas while layouts hold it.
///
/// The layout thread makes and reclaims glyphs; the render thread uploads the atlases. One lock guards all caches.
class ZANDEL_API GlyphCache : public ITraceable {
public:
    GlyphCache(const String& faceName, FontFlags flags, unsigned int height, Ref<FontGenerator> generator);
    ~GlyphCache() override;

    /// Uploads every atlas that has changed and marks the engine dirty; true when there was one. `EndFrame` calls it.
    static bool ProcessAll_RenderThread();
    /// Reclaims glyphs that nobody holds and deletes the atlases that this empties.
    static void ProcessAll_LayoutThread();
    static void ForceClearAllAtlas_LayoutThread();
    /// Has the back-end give up its copies of all atlases; the next frame uploads them again.
    static void ReleaseAllTexture();
    /// The most cells along a side of the atlases made from now on; 5 at first.
    static void SetGlyphsPerTextureSide(unsigned int cells);

    /// Null when it cannot be rendered.
    FontGlyph* GetGlyph(unsigned int index);
    /// The atlas texture whose `AddressKey` is `key`.
    Ref<Texture> FindTargetTexture(unsigned int key) const;
    unsigned int GetAtlasCount() const;
    FontFlags GetFontFlags() const { return m_flags; }

    bool CommitAtlas();
    bool Process_RenderThread() { return CommitAtlas(); }
    void Process_LayoutThread();
    /// Lets one of this cache's atlases reclaim its glyphs. True when that has left it empty.
    bool UpdateAtlas(GlyphAtlas* atlas);
    /// Deletes all glyphs and atlases now, except those that a layout still holds; they go once they are released.
    void ForceClearAtlas();
    void ReleaseTexture();

    void Emit(MemoryTracer* tracer) override;

private:
    friend class FontGlyph;

    struct Entry {
        FontGlyph* glyph;
        const GlyphAtlas* atlas;
    };

    static void ForEachCache(void (GlyphCache::*operation)());

    FontGlyph* CreateGlyph(unsigned int index);
    /// Null when there is no memory for another.
    GlyphAtlas* GetAvailableAtlas(SizeT<unsigned int> glyphSize);
    void ForgetDeletedGlyphs(const GlyphAtlas& atlas);

    /// These two are never destroyed: fonts may outlive every static.
    static List<GlyphCache*>& s_allCaches;
    static Mutex& s_allCachesLock;
    static unsigned int s_glyphsPerTextureSide;
    /// Some atlas may have an upload pending. A frame in which none has takes no lock.
    static std::atomic<bool> s_uploadsPending;

    String m_faceName;
    FontFlags m_flags;
    unsigned int m_height;
    Ref<FontGenerator> m_generator;
    List<ScopedPointer<GlyphAtlas>> m_atlases;
    std::unordered_map<unsigned int, Entry> m_glyphs;
};

} // namespace lumora::zandel
