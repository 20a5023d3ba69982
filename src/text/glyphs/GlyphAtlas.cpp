/*
 * Packs rendered glyphs into a grid of equal cells in one memory buffer, which is uploaded whole
 * as an alpha texture. A glyph gets its slot in AddGlyph and its pixels in UpdateGlyphData, and
 * reaches the texture with the next CommitGlyphData. The atlas owns its glyphs; their reference
 * counts tell whether someone still holds them. A release that brings a count to 0 raises the slot
 * check flag, and UpdateSlot later deletes the unheld glyphs in bulk. Release takes the lock of
 * all caches itself, while the atlas methods take none.
 */
#include <lumora/text/glyphs/GlyphAtlas.h>

#include <lumora/foundation/core/AddressKey.h>
#include <lumora/foundation/core/Align.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/text/glyphs/GlyphCache.h>

#include <algorithm>

namespace lumora::zandel {
namespace {

constexpr unsigned int CellGap = 1;
/// Reclaiming waits for this share of an atlas's glyphs, so that a changing text does not render them again and again.
constexpr float ReclaimThreshold = 0.25f;

// The last cell needs no gap after it: 5 cells of 20 pixels take 5 * 21 - 1 = 104. With 0 cells
// the unsigned result would wrap around, so the constructor raises the count to at least 1.
constexpr unsigned int Span(unsigned int cells, unsigned int cellSide)
{
    return cells * (cellSide + CellGap) - CellGap;
}

bool IsUnheld(const ScopedPointer<FontGlyph>& slot)
{
    return slot && !slot->IsHeld();
}

} // namespace

FontGlyph::FontGlyph(unsigned int index, SizeT<unsigned int> size, Vector2T<int> origin, Vector2T<int> advance)
    : Glyph(size, origin, advance), m_index(index)
{
}

FontGlyph::~FontGlyph() = default;

void FontGlyph::CopyOutContent(unsigned char* destination, unsigned int pitch) const
{
    if (m_atlas)
        m_atlas->CopyOutGlyphData(this, destination, pitch);
}

int FontGlyph::Release() const
{
    // A reference that is not the last can go without the lock. A failed exchange reloads count,
    // and the loop gives up once other threads have brought it down to 1.
    for (int count = m_referenceCount.load(std::memory_order_relaxed); count > 1;) {
        if (m_referenceCount.compare_exchange_weak(count, count - 1, std::memory_order_release))
            return count - 1;
    }

    // Once the count is 0 the layout thread is free to delete both glyph and atlas; the lock holds it off.
    const ScopedLock lock(GlyphCache::s_allCachesLock);
    // The count may have changed while this thread waited for the lock, so the decision rests on
    // the value that the subtraction returns.
    const int count = m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count < 0)
        Trace(TraceLevel::Error, "FontGlyph::Release but ref count incorrect\n");
    else if (count == 0 && m_atlas)
        m_atlas->SetSlotCheck(true);
    return count;
}

void FontGlyph::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof *this, MemoryType::Font);
}

// The pitch, the rows and the buffer are computed from members initialised before them, so the
// declaration order in the class matters. The buffer starts zeroed, and as nothing writes between
// the cells, the gaps stay blank.
GlyphAtlas::GlyphAtlas(unsigned int cellsPerSide, const SizeT<unsigned int>& cellSize)
    : m_cellsPerSide(std::max(cellsPerSide, 1u)),
      m_cellSize(std::max(cellSize.width, 1u), std::max(cellSize.height, 1u)),
      m_pitch(AlignUp<unsigned int>(Span(m_cellsPerSide, m_cellSize.width), TextureRowAlignment)),
      m_rows(Span(m_cellsPerSide, m_cellSize.height)), m_buffer(new unsigned char[size_t(m_pitch) * m_rows]())
{
    m_slots.Resize(m_cellsPerSide * m_cellsPerSide);
    m_freeSlots = m_slots.GetCount();
}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::AddGlyph(FontGlyph* glyph)
{
    if (m_freeSlots == 0)
        return;

    // No free slot lies below the hint, and at least one slot is free here, so the search ends
    // inside the array.
    while (m_slots[m_firstFreeHint])
        ++m_firstFreeHint;
    glyph->m_atlas = this;
    glyph->m_slot = m_firstFreeHint++;
    m_slots[glyph->m_slot].Reset(glyph);
    --m_freeSlots;
}

unsigned int GlyphAtlas::GetGlyphOffset(unsigned int index) const
{
    const auto holdsIt = [index](const ScopedPointer<FontGlyph>& slot) { return slot && slot->m_index == index; };
    return unsigned(std::ranges::find_if(m_slots, holdsIt) - m_slots.begin());
}

FontGlyph* GlyphAtlas::FindGlyph(unsigned int index) const
{
    const unsigned int slot = GetGlyphOffset(index);
    return slot < m_slots.GetCount() ? m_slots[slot].Get() : nullptr;
}

unsigned char* GlyphAtlas::GetGlyphDataPtr(unsigned int column, unsigned int row) const
{
    return &m_buffer[size_t(row) * (m_cellSize.height + CellGap) * m_pitch + column * (m_cellSize.width + CellGap)];
}

unsigned char* GlyphAtlas::GetCell(const FontGlyph& glyph) const
{
    return GetGlyphDataPtr(glyph.m_slot % m_cellsPerSide, glyph.m_slot / m_cellsPerSide);
}

SizeT<unsigned int> GlyphAtlas::GetStoredSize(const FontGlyph& glyph) const
{
    // A bitmap larger than the cell is clipped, so that it cannot run into its neighbours.
    return {std::min<unsigned int>(glyph.width, m_cellSize.width),
            std::min<unsigned int>(glyph.height, m_cellSize.height)};
}

void GlyphAtlas::UpdateGlyphData(FontGlyph* glyph, const unsigned char* bitmap, unsigned int pitch)
{
    if (glyph->m_atlas != this)
        return;

    const SizeT<unsigned int> size = GetStoredSize(*glyph);
    const unsigned int left = glyph->m_slot % m_cellsPerSide * (m_cellSize.width + CellGap);
    const unsigned int top = glyph->m_slot / m_cellsPerSide * (m_cellSize.height + CellGap);
    // The texture is m_pitch wide, alignment padding included, so the coordinates divide by that
    // and not by the width of the cells.
    glyph->m_textureRectangle = {float(left) / m_pitch, float(top) / m_rows, float(left + size.width) / m_pitch,
                                 float(top + size.height) / m_rows};
    // This is still null before the first commit; CommitGlyphData then hands the new texture to
    // the glyphs already here.
    glyph->m_texture = m_texture;

    // Sampling reaches one pixel past the glyph, where the slot's last owner may have left something.
    const unsigned int clearedWidth = std::min(size.width + 1, m_cellSize.width);
    const unsigned int clearedHeight = std::min(size.height + 1, m_cellSize.height);
    for (size_t y = 0; y < clearedHeight; ++y) {
        unsigned char* row = GetCell(*glyph) + y * m_pitch;
        std::fill_n(row, clearedWidth, 0);
        if (y < size.height && size.width > 0)
            std::copy_n(bitmap + y * pitch, size.width, row);
    }
    m_uploadPending = true;
}

bool GlyphAtlas::CopyOutGlyphData(const FontGlyph* glyph, unsigned char* destination, unsigned int pitch) const
{
    if (glyph->m_atlas != this)
        return false;

    const SizeT<unsigned int> size = GetStoredSize(*glyph);
    for (size_t y = 0; y < size.height; ++y)
        std::copy_n(GetCell(*glyph) + y * m_pitch, size.width, destination + y * pitch);
    return true;
}

bool GlyphAtlas::UpdateSlot()
{
    // The flag is cleared even when too few glyphs turn out to be unheld, so the next look waits
    // for another glyph to be released.
    if (!m_slotCheck.exchange(false))
        return false;

    const unsigned int used = m_slots.GetCount() - m_freeSlots;
    // With 20 slots used, 4 unheld glyphs (0.2) wait and 5 (0.25) are reclaimed.
    if (used != 0 && float(std::ranges::count_if(m_slots, IsUnheld)) / used < ReclaimThreshold)
        return false;

    DeleteUnheldGlyphs();
    return true;
}

void GlyphAtlas::DeleteUnheldGlyphs()
{
    for (ScopedPointer<FontGlyph>& slot : m_slots) {
        if (!IsUnheld(slot))
            continue;
        // The slot number has to be read before the reset deletes the glyph. The pixels stay
        // behind until the next owner's UpdateGlyphData.
        m_firstFreeHint = std::min(m_firstFreeHint, slot->m_slot);
        ++m_freeSlots;
        slot.Reset();
    }
}

bool GlyphAtlas::CommitGlyphData()
{
    if (!m_uploadPending)
        return false;

    if (m_texture) {
        // Replacing the content keeps the Texture object, so the glyphs that refer to it need no
        // update.
        m_texture->Replace(m_pitch, m_rows, TextureFormat::Alpha8, m_buffer.Get(), m_pitch);
    } else {
        m_texture = Texture::CreateTexture(m_pitch, m_rows, TextureFormat::Alpha8, m_buffer.Get(), m_pitch);
        if (!m_texture) {
            Trace(TraceLevel::Error, "Unable to create texture\n");
            // The upload stays pending, which is how GlyphCache::CommitAtlas learns that another
            // try is needed.
            return false;
        }
        for (const ScopedPointer<FontGlyph>& slot : m_slots) {
            if (slot)
                slot->m_texture = m_texture;
        }
    }
    m_uploadPending = false;
    return true;
}

void GlyphAtlas::ReleaseTexture()
{
    if (!m_texture)
        return;

    // The Texture object and m_buffer both stay, so the next commit can fill the texture again
    // without rendering a glyph.
    m_texture->ReleaseDeviceResources();
    m_uploadPending = true;
}

Ref<Texture> GlyphAtlas::FindTargetTexture(unsigned int key) const
{
    return m_texture && AddressKey(m_texture.Get()) == key ? m_texture : nullptr;
}

void GlyphAtlas::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof *this);
    if (m_texture) {
        m_texture->AssetName = u"GlyphAtlas";
        tracer->EmitObject(m_texture.Get());
    }
    tracer->EmitAllocation(m_pitch * m_rows);
    tracer->EmitAllocation(m_slots.GetCount() * sizeof(FontGlyph*));
    for (const ScopedPointer<FontGlyph>& slot : m_slots) {
        if (slot)
            slot->Emit(tracer);
    }
}

} // namespace lumora::zandel
