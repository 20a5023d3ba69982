/*
 * Replays the recorded draws of a scene on the device, either as an opaque pass followed by a
 * transparent one, or merged into a single back-to-front sequence. The first two passes note the
 * blending state in BeginPass, draw their list and restore that state in EndPass, so the calls
 * belong together in this order. The draws go through DrawEntry, which looks ahead in the list,
 * fills in the entry's order and hands the entry to the list.
 */
#include <lumora/render/device/DrawPasses.h>

#include <lumora/foundation/core/Prefetch.h>
#include <lumora/render/device/GraphicsDevice.h>

namespace lumora::zandel {

namespace {

// Zero can stand for "no total", because a pass whose total is zero has no entries to draw.
constexpr unsigned NoTotal = 0;

enum Direction { Forwards = 1, Backwards = -1 };

/// A large scene does not fit into the caches: this asks for an entry far ahead, for the node of a nearer one, and then
/// for what the draws of nearer ones read, in two stages.
[[gnu::always_inline]] inline void LookAhead(const DrawList& list, unsigned index, Direction direction)
{
    // In draws ahead: the entry, the node's first line, the members its draw reads, and what those point to.
    constexpr int EntryDistance = 48, NodeDistance = 24, MemberDistance = 12, TargetDistance = 6;
    // Reaches from the start of an entry up to its worldView, so what follows from there on is not
    // asked for.
    constexpr size_t HeadSize = offsetof(DrawList::DrawEntry, params) + offsetof(DrawParams, worldView);
    using Stage = Node::PrefetchStage;

    // Going backwards, a position below zero wraps to a huge unsigned number and fails the same
    // test against the count: index 10 with a distance of 48 becomes 4294967258.
    const unsigned count = list.GetCount();
    if (const unsigned far = index + EntryDistance * direction; far < count)
        Prefetch(&list[far], HeadSize);
    if (const unsigned near = index + NodeDistance * direction; near < count)
        Prefetch(list[near].node);
    if (const unsigned members = index + MemberDistance * direction; members < count && !list[members].skip)
        list[members].node->PrefetchDraw(Stage::Members);
    if (const unsigned targets = index + TargetDistance * direction; targets < count && !list[targets].skip)
        list[targets].node->PrefetchDraw(Stage::Targets);
}

[[gnu::always_inline]] inline void DrawEntry(GraphicsDevice& device, DrawList& list, unsigned index,
                                             DrawPass::Enum pass, unsigned total, Direction direction = Forwards)
{
    LookAhead(list, index, direction);
    DrawList::DrawEntry& entry = list[index];
    // With a total of 4, draw index 0 gets 0.75 and index 3 gets 0, so later draws get smaller
    // values.
    entry.params.order = total == NoTotal ? DrawParams::NoOrder
                                          : static_cast<float>(total - 1 - entry.drawIndex) / static_cast<float>(total);
    list.Draw(device, entry, pass);
}

} // namespace

void OpaquePass::Draw(GraphicsDevice& device, unsigned total)
{
    BeginPass(device);
    for (unsigned i = m_list.GetCount(); i-- > 0;)
        DrawEntry(device, m_list, i, DrawPass::Opaque, total, Backwards);
    EndPass(device);
}

void OpaquePass::BeginPass(GraphicsDevice& device)
{
    device.SetDepthTestEnabled(true);
    device.SetDepthWriteEnabled(true);
    m_wasBlending = device.IsBlendingEnabled();
    if (m_wasBlending)
        device.SetBlendingEnabled(false);
}

void OpaquePass::EndPass(GraphicsDevice& device)
{
    // Flushed before blending changes, so that draws the device still holds back go out with this
    // pass's state.
    device.Flush();
    if (m_wasBlending)
        device.SetBlendingEnabled(true);
}

void TransparentPass::Draw(GraphicsDevice& device, unsigned total)
{
    BeginPass(device);
    for (unsigned i = 0; i < m_list.GetCount(); ++i)
        DrawEntry(device, m_list, i, DrawPass::Transparent, total);
    EndPass(device);
}

void TransparentPass::BeginPass(GraphicsDevice& device)
{
    device.SetDepthTestEnabled(true);
    device.SetDepthWriteEnabled(false);
    m_wasBlending = device.IsBlendingEnabled();
    if (!m_wasBlending)
        device.SetBlendingEnabled(true);
}

void TransparentPass::EndPass(GraphicsDevice& device)
{
    device.Flush();
    if (!m_wasBlending)
        device.SetBlendingEnabled(false);
    device.SetDepthWriteEnabled(true);
}

void BackToFrontPass::Draw(GraphicsDevice& device)
{
    device.SetDepthTestEnabled(false);
    device.SetDepthWriteEnabled(false);
    device.SetBlendingEnabled(true);

    unsigned opaque = 0;
    unsigned transparent = 0;
    while (opaque < m_opaque.GetCount() || transparent < m_transparent.GetCount()) {
        // Merges two lists that must each ascend by drawIndex: opaque 0 and 3 with transparent 1
        // and 2 are drawn as 0, 1, 2, 3. A tie goes to the opaque entry.
        const bool opaqueIsNext =
            transparent >= m_transparent.GetCount() ||
            (opaque < m_opaque.GetCount() && m_opaque[opaque].drawIndex <= m_transparent[transparent].drawIndex);
        if (opaqueIsNext)
            DrawEntry(device, m_opaque, opaque++, DrawPass::Opaque, NoTotal);
        else
            DrawEntry(device, m_transparent, transparent++, DrawPass::Transparent, NoTotal);
    }
}

} // namespace lumora::zandel
