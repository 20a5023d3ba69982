#pragma once

#include <lumora/foundation/core/Prefetch.h>
#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/render/device/MaskList.h>

namespace lumora::zandel {

class Node;

/// The draws that a scene has queued for one pass, in the order they were queued.
///
/// Nodes are not counted: nothing may leave the scene between `BeginScene` and `EndScene`. The storage only grows, so
/// a steady scene queues without allocating.
class ZANDEL_API DrawList : public ITraceable {
public:
    struct DrawEntry {
        Node* node = nullptr;
        int maskIndex = 0;
        /// One per node: its opaque and its transparent entry share it.
        unsigned drawIndex = 0;
        /// Lets a back-end leave a queued draw out.
        bool skip = false;
        DrawParams params;
    };

    /// Binds the mask list, which must happen before anything is queued.
    void Initialize(MaskList* masks) { m_masks = masks; }

    /// Queues a draw under the masks that are pushed now. The caller fills in the parameters: their flags are clear,
    /// the rest is what an earlier scene left there. The reference holds until the next push.
    DrawParams& PushDraw(Node* node, unsigned drawIndex)
    {
        ZANDEL_ASSERT(m_masks, "a draw was queued before Initialize bound the mask list");
        PrefetchAhead();
        DrawEntry& entry = m_count < m_entries.GetCount() ? m_entries[m_count++] : Grow();
        entry.node = node;
        entry.maskIndex = m_masks->GetCurrentMaskIndex();
        entry.drawIndex = drawIndex;
        entry.skip = false;
        entry.params.flags = 0;
        return entry.params;
    }

    /// Takes back the draw queued last, if there is one.
    void PopDraw() { m_count -= m_count != 0; }
    void Clear() { m_count = 0; }

    unsigned GetCount() const { return m_count; }
    DrawEntry& operator[](unsigned index) { return m_entries[index]; }
    const DrawEntry& operator[](unsigned index) const { return m_entries[index]; }

    /// Switches the device to the entry's masks and has its node draw.
    void Draw(GraphicsDevice& device, DrawEntry& entry, DrawPass::Enum pass)
    {
        m_masks->PushMaskIndex(device, entry.maskIndex);
        if (!entry.skip)
            DrawNode(device, entry.node, entry.params, pass);
    }

    /// Has a node draw at once, under whatever masks are entered.
    void DrawNode(GraphicsDevice& device, Node* node, DrawParams& params, DrawPass::Enum pass);

    void Emit(MemoryTracer* tracer) override;

private:
    /// About as many entries as a processor core keeps near.
    static constexpr unsigned CachedEntries = 4096;
    /// How many draws take about as long as a read from memory.
    static constexpr unsigned WriteDistance = 4;

    /// A large scene's list does not fit into the caches, and each entry's lines would be read before it is written:
    /// this asks for an entry some draws ahead, to be written.
    [[gnu::always_inline]] void PrefetchAhead() const
    {
        if (const unsigned ahead = m_count + WriteDistance;
            m_entries.GetCount() > CachedEntries && ahead < m_entries.GetCount()) [[unlikely]] {
            Prefetch<PrefetchFor::Writing>(&m_entries[ahead], sizeof(DrawEntry));
        }
    }

    DrawEntry& Grow();

    List<DrawEntry> m_entries;
    unsigned m_count = 0;
    MaskList* m_masks = nullptr;
};

} // namespace lumora::zandel
