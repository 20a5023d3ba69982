#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/MemoryClaim.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/foundation/math/Rectangle.h>
#include <lumora/text/glyphs/Glyph.h>

#include <atomic>

namespace lumora::zandel {

class GlyphAtlas;

/// A rendered glyph in a cell of an atlas. Layouts count their references to it, on any thread; the atlas owns it and
/// deletes it some time after the last one has gone.
class ZANDEL_API FontGlyph : public Glyph, public ITraceable {
public:
    FontGlyph(unsigned int index, SizeT<unsigned int> size, Vector2T<int> origin, Vector2T<int> advance);
    ~FontGlyph() override;

    const void* GetBatchKey() const override { return m_atlas; }
    void CopyOutContent(unsigned char* destination, unsigned int pitch) const override;
    int AddRef() const override { return m_referenceCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    int Release() const override;
    void Emit(MemoryTracer* tracer) override;

    /// In the face.
    unsigned int GetIndex() const { return m_index; }
    bool IsHeld() const { return m_referenceCount.load(std::memory_order_acquire) != 0; }
    /// The atlas's texture; empty until the render thread has committed the atlas once.
    const Ref<Texture>& GetTexture() const { return m_texture; }
    /// Where the glyph lies in it, from 0 to 1.
    const Rectangle& GetTextureRectangle() const { return m_textureRectangle; }

private:
    friend class GlyphAtlas;

    unsigned int m_index;
    mutable std::atomic<int> m_referenceCount = 0;
    GlyphAtlas* m_atlas = nullptr;
    unsigned int m_slot = 0;
    Rectangle m_textureRectangle;
    Ref<Texture> m_texture;
};

/// A square grid of equal cells, one pixel apart, in an 8-bit image that is uploaded as one texture.
/// It takes no lock; GlyphCache calls it under its own.
class ZANDEL_API GlyphAtlas : public ITraceable {
public:
    GlyphAtlas(unsigned int cellsPerSide, const SizeT<unsigned int>& cellSize);
    ~GlyphAtlas() override;

    /// Claims the memory of the image and of its texture, for as long as the atlas lives.
    bool ClaimMemory() { return m_claim.Resize(2 * size_t(m_pitch) * m_rows); }

    /// Takes the glyph into the first free slot. Without one the glyph stays the caller's.
    void AddGlyph(FontGlyph* glyph);
    /// Copies in the bitmap of a glyph that was added, clipped to the cell.
    void UpdateGlyphData(FontGlyph* glyph, const unsigned char* bitmap, unsigned int pitch);
    bool CopyOutGlyphData(const FontGlyph* glyph, unsigned char* destination, unsigned int pitch) const;

    FontGlyph* FindGlyph(unsigned int index) const;
    /// The slot of the glyph; the number of slots when it is absent.
    unsigned int GetGlyphOffset(unsigned int index) const;
    unsigned int GetFreeSlots() const { return m_freeSlots; }
    bool IsEmpty() const { return m_freeSlots == m_slots.GetCount(); }
    unsigned char* GetGlyphDataPtr(unsigned int column, unsigned int row) const;

    /// Notes that a glyph has lost its last reference. Any thread may.
    void SetSlotCheck(bool check) { m_slotCheck.store(check); }
    /// After such a note, deletes the glyphs that nobody holds, if they are a quarter of all. True when it did.
    bool UpdateSlot();
    void DeleteUnheldGlyphs();

    /// Uploads the image if it has changed, on the render thread. True when it did.
    bool CommitGlyphData();
    bool IsUploadPending() const { return m_uploadPending; }
    /// Has the back-end give up its copy; the next commit uploads the image again.
    void ReleaseTexture();
    /// The texture, if `key` is its `AddressKey`.
    Ref<Texture> FindTargetTexture(unsigned int key) const;

    void Emit(MemoryTracer* tracer) override;

private:
    unsigned char* GetCell(const FontGlyph& glyph) const;
    SizeT<unsigned int> GetStoredSize(const FontGlyph& glyph) const;

    unsigned int m_cellsPerSide;
    SizeT<unsigned int> m_cellSize;
    /// The image's width, a multiple of 4, and its height.
    unsigned int m_pitch, m_rows;
    Ref<Texture> m_texture;
    ScopedPointer<unsigned char[]> m_buffer;
    MemoryClaim m_claim;
    List<ScopedPointer<FontGlyph>> m_slots;
    bool m_uploadPending = false;
    unsigned int m_freeSlots;
    /// No free slot lies below it.
    unsigned int m_firstFreeHint = 0;
    std::atomic<bool> m_slotCheck = false;
};

} // namespace lumora::zandel
