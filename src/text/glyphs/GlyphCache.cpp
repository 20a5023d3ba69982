/*
 * Keeps the glyphs of one face at one height, rendering each on its first request into an atlas
 * with room for it. Requests fill the atlases in memory and raise s_uploadsPending;
 * ProcessAll_RenderThread uploads them, and ProcessAll_LayoutThread deletes glyphs that nobody
 * holds and drops atlases left empty. One lock guards all caches, their atlases and the last
 * release of a glyph. m_glyphs points into the atlases without owning anything, so it has to be
 * purged whenever an atlas deletes glyphs.
 */
#include <lumora/text/glyphs/GlyphCache.h>

#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/content/Host.h>
#include <lumora/text/node/TextLayoutWorker.h>

#include <algorithm>

namespace lumora::zandel {
namespace {

/// The cells along a side of an atlas take no more pixels than this.
constexpr unsigned int MaxAtlasSide = 800;
constexpr unsigned int DefaultGlyphsPerTextureSide = 5;
constexpr auto AtlasCountTag = TagType::Enum(20);

} // namespace

// The list and the lock are never deleted, so caches and glyphs destroyed during static
// destruction can still use them. A thread that holds the lock takes it again, for instance on the
// way from ForEachCache to Process_LayoutThread and UpdateAtlas, so the mutex has to be recursive.
List<GlyphCache*>& GlyphCache::s_allCaches = *new List<GlyphCache*>;
Mutex& GlyphCache::s_allCachesLock = *new Mutex;
unsigned int GlyphCache::s_glyphsPerTextureSide = DefaultGlyphsPerTextureSide;
std::atomic<bool> GlyphCache::s_uploadsPending = false;

GlyphCache::GlyphCache(const String& faceName, FontFlags flags, unsigned int height, Ref<FontGenerator> generator)
    : m_faceName(faceName), m_flags(flags), m_height(height), m_generator(std::move(generator))
{
    const ScopedLock lock(s_allCachesLock);
    s_allCaches.Add(this);
}

GlyphCache::~GlyphCache()
{
    const ScopedLock lock(s_allCachesLock);
    s_allCaches.Remove(this);
    // The atlases go while the lock is held, because a last Release on another thread reaches into
    // the atlas under the same lock.
    m_atlases.Clear();
}

void GlyphCache::SetGlyphsPerTextureSide(unsigned int cells)
{
    const ScopedLock lock(s_allCachesLock);
    // Existing atlases keep their grid; the value counts for those created later.
    s_glyphsPerTextureSide = cells;
    DebugTrace(TraceLevel::Debug, "Setting GlyphsPerTextureSide to: %u\n", cells);
}

FontGlyph* GlyphCache::GetGlyph(unsigned int index)
{
    const ScopedLock lock(s_allCachesLock);
    const auto found = m_glyphs.find(index);
    // No reference is added here, so until the caller takes one, a reclaim may delete the glyph.
    return found != m_glyphs.end() ? found->second.glyph : CreateGlyph(index);
}

FontGlyph* GlyphCache::CreateGlyph(unsigned int index)
{
    FontGenerator& face = *m_generator;
    Ref<FontGenerator::GlyphInfo> info;
    if (!face.GenerateGlyph(index, m_height, info))
        return nullptr;

    // The getters below describe the glyph that the generator rendered last, so nothing else may
    // be rendered with it until the bitmap is copied.
    const SizeT<unsigned int> size(face.GetBitmapWidth(), face.GetBitmapRows());
    GlyphAtlas* atlas = GetAvailableAtlas(size);
    if (!atlas)
        return nullptr;

    auto* glyph = new FontGlyph(index, size, {face.GetGlyphOriginX(), face.GetGlyphOriginY()},
                                {face.GetGlyphAdvanceX(), face.GetGlyphAdvanceY()});
    atlas->AddGlyph(glyph);
    atlas->UpdateGlyphData(glyph, face.GetBitmapData(), face.GetBitmapPitch());
    s_uploadsPending = true;
    m_glyphs[index] = {glyph, atlas};
    return glyph;
}

GlyphAtlas* GlyphCache::GetAvailableAtlas(SizeT<unsigned int> glyphSize)
{
    const auto* emptiest =
        std::ranges::max_element(m_atlases, {}, [](const auto& atlas) { return atlas->GetFreeSlots(); });
    if (emptiest != m_atlases.end() && (*emptiest)->GetFreeSlots() > 0)
        return emptiest->Get();

    const SizeT<unsigned int> cell = m_generator->GetGlyphExtents(m_height);
    const bool hasArea = cell.width > 0 && cell.height > 0;
    // With the default of 5, cells of 40 by 30 pixels give min(800 / 40, 5) = 5 a side, and cells
    // of 300 by 200 give 2. A side above 800 gives 0, which the atlas raises to 1.
    const unsigned int cells =
        hasArea ? std::min(MaxAtlasSide / std::max(cell.width, cell.height), s_glyphsPerTextureSide) : 1;
    // An atlas with a single cell takes the size of its glyph. No other glyph has to fit in later,
    // because an atlas is removed as soon as it is emptied.
    ScopedPointer<GlyphAtlas> atlas = MakeScoped<GlyphAtlas>(cells, cells > 1 ? cell : glyphSize);
    if (!atlas->ClaimMemory()) {
        Trace(TraceLevel::Error, "[GlyphCache] No memory is left for the glyphs of %s.\n", m_faceName);
        return nullptr;
    }
    return m_atlases.Add(std::move(atlas)) ? m_atlases.GetLast().Get() : nullptr;
}

Ref<Texture> GlyphCache::FindTargetTexture(unsigned int key) const
{
    const ScopedLock lock(s_allCachesLock);
    for (const ScopedPointer<GlyphAtlas>& atlas : m_atlases) {
        if (Ref<Texture> texture = atlas->FindTargetTexture(key))
            return texture;
    }
    return {};
}

unsigned int GlyphCache::GetAtlasCount() const
{
    const ScopedLock lock(s_allCachesLock);
    return m_atlases.GetCount();
}

bool GlyphCache::CommitAtlas()
{
    const ScopedLock lock(s_allCachesLock);
    bool uploaded = false;
    for (const ScopedPointer<GlyphAtlas>& atlas : m_atlases) {
        uploaded |= atlas->CommitGlyphData();
        // An upload that failed is still pending; raising the flag again makes the next render
        // pass retry it.
        if (atlas->IsUploadPending())
            s_uploadsPending = true;
    }
    return uploaded;
}

void GlyphCache::Process_LayoutThread()
{
    const ScopedLock lock(s_allCachesLock);
    // Going backwards, a removal does not shift the atlases still to be visited.
    for (uint32_t i = m_atlases.GetCount(); i-- > 0;) {
        if (UpdateAtlas(m_atlases[i].Get()))
            m_atlases.RemoveAt(i);
    }
}

bool GlyphCache::UpdateAtlas(GlyphAtlas* atlas)
{
    const ScopedLock lock(s_allCachesLock);
    if (!atlas->UpdateSlot())
        return false;

    // This has to come before the atlas is removed, or GetGlyph would go on returning pointers to
    // deleted glyphs.
    ForgetDeletedGlyphs(*atlas);
    return atlas->IsEmpty();
}

void GlyphCache::ForceClearAtlas()
{
    const ScopedLock lock(s_allCachesLock);
    for (uint32_t i = m_atlases.GetCount(); i-- > 0;) {
        // Unheld glyphs go at once, whatever their share; held ones stay and keep their atlas
        // alive.
        m_atlases[i]->DeleteUnheldGlyphs();
        ForgetDeletedGlyphs(*m_atlases[i]);
        if (m_atlases[i]->IsEmpty())
            m_atlases.RemoveAt(i);
    }
}

void GlyphCache::ForgetDeletedGlyphs(const GlyphAtlas& atlas)
{
    // The lookup goes by index and does not follow the stored glyph pointer, which may already
    // dangle.
    std::erase_if(m_glyphs, [&atlas](const auto& known) {
        return known.second.atlas == &atlas && !atlas.FindGlyph(known.first);
    });
}

void GlyphCache::ReleaseTexture()
{
    const ScopedLock lock(s_allCachesLock);
    for (const ScopedPointer<GlyphAtlas>& atlas : m_atlases)
        atlas->ReleaseTexture();
    s_uploadsPending = true;
}

bool GlyphCache::ProcessAll_RenderThread()
{
    ZANDEL_ASSERT(!TextLayoutWorker::IsLayoutThread(), "the glyph atlases were committed on the layout thread");
    // The flag is cleared before the commit, since CommitAtlas raises it again for a failed upload
    // and a glyph made meanwhile raises it for the next pass. Testing it first also spares the
    // lock when nothing is waiting.
    if (!s_uploadsPending.exchange(false))
        return false;

    const ScopedLock lock(s_allCachesLock);
    bool uploaded = false;
    for (GlyphCache* cache : s_allCaches)
        uploaded |= cache->CommitAtlas();
    if (uploaded)
        Dirty::SetDirty();
    return uploaded;
}

void GlyphCache::ForEachCache(void (GlyphCache::*operation)())
{
    const ScopedLock lock(s_allCachesLock);
    for (GlyphCache* cache : s_allCaches)
        (cache->*operation)();
}

void GlyphCache::ProcessAll_LayoutThread()
{
    ForEachCache(&GlyphCache::Process_LayoutThread);
}

void GlyphCache::ForceClearAllAtlas_LayoutThread()
{
    ForEachCache(&GlyphCache::ForceClearAtlas);
}

void GlyphCache::ReleaseAllTexture()
{
    ForEachCache(&GlyphCache::ReleaseTexture);
}

void GlyphCache::Emit(MemoryTracer* tracer)
{
    const ScopedLock lock(s_allCachesLock);
    tracer->EmitTag(int(m_atlases.GetCount()), AtlasCountTag);
    tracer->EmitAllocation(sizeof *this);
    tracer->EmitAllocation(m_faceName.GetLength() * sizeof(char16_t));
    tracer->EmitObject(m_generator.Get());
    tracer->EmitAllocation(m_atlases.GetCount() * sizeof(GlyphAtlas*));
    for (const ScopedPointer<GlyphAtlas>& atlas : m_atlases)
        atlas->Emit(tracer);
}

} // namespace lumora::zandel
