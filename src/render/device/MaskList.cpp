#include <lumora/render/device/MaskList.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/render/device/GraphicsDevice.h>

namespace lumora::zandel {

namespace {

/// Every snapshot repeats the stack, so a small file with many masks above many masked nodes could fill any memory.
constexpr unsigned MaxPoolEntries = 1 << 19;

/// Clones share their masks, so the same mask in another place is another clip.
bool IsSameClip(const MaskList::MaskEntry& a, const MaskList::MaskEntry& b)
{
    return a.mask == b.mask && a.params.worldViewProjection == b.params.worldViewProjection &&
           a.params.viewport == b.params.viewport;
}

bool MakeRoom(List<MaskList::MaskEntry>& pool, unsigned count)
{
    return count <= pool.GetCount() || (count <= MaxPoolEntries && pool.Resize(count));
}

} // namespace

/// The masks of one snapshot from the bottom of the stack up to one of them.
struct MaskList::Chain {
    MaskEntry* entries = nullptr;
    unsigned length = 0;
};

void MaskList::MaskEntry::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(*this));
}

void MaskList::PushMask(Mask* mask, const Matrix4& worldViewProjection, const RectangleT<int>& viewport)
{
    if (!MakeRoom(m_stack, m_stackCount + 1))
        return;

    MaskEntry& entry = m_stack[m_stackCount];
    entry.mask = mask;
    entry.params.worldViewProjection = worldViewProjection;
    entry.params.viewport = viewport;
    entry.depth = static_cast<int>(m_stackCount++);
    m_historyUpToDate = false;
}

void MaskList::PopMask(Mask*)
{
    if (m_stackCount != 0)
        --m_stackCount;
}

void MaskList::Clear()
{
    m_stackCount = 0;
    m_historyCount = 0;
    m_currentIndex = NoMask;
}

int MaskList::RecordStack()
{
    if (!m_historyUpToDate) {
        if (!MakeRoom(m_history, m_historyCount + m_stackCount))
            return NoMask;
        for (unsigned i = 0; i < m_stackCount; ++i)
            m_history[m_historyCount++] = m_stack[i];
        m_historyUpToDate = true;
    }

    // Only pops can have happened since the last snapshot, so the stack is what that one begins with.
    const int last = static_cast<int>(m_historyCount) - 1;
    return last - m_history[last].depth + static_cast<int>(m_stackCount) - 1;
}

MaskList::Chain MaskList::GetChain(int index)
{
    if (static_cast<unsigned>(index) >= m_historyCount)
        return {};

    const int depth = m_history[index].depth;
    return {&m_history[index - depth], static_cast<unsigned>(depth) + 1};
}

void MaskList::SwitchChain(GraphicsDevice& device, int index)
{
    device.Flush();

    const Chain from = GetChain(m_currentIndex);
    const Chain to = GetChain(index);
    unsigned shared = 0;
    while (shared < from.length && shared < to.length && IsSameClip(from.entries[shared], to.entries[shared]))
        ++shared;

    if (shared < from.length)
        PopMaskHeirarchy(device, from.entries + shared, from.length - shared - 1);
    if (shared < to.length)
        PushMaskHeirarchy(device, to.entries + shared, to.length - shared - 1);
    m_currentIndex = index;
}

void MaskList::PushMaskHeirarchy(GraphicsDevice& device, MaskEntry* entries, unsigned last)
{
    for (unsigned i = 0; i <= last; ++i)
        DrawMask(device, entries[i].mask, entries[i].params, MaskDrawType::Enter);
}

void MaskList::PopMaskHeirarchy(GraphicsDevice& device, MaskEntry* entries, unsigned last)
{
    for (unsigned i = last + 1; i-- > 0;)
        DrawMask(device, entries[i].mask, entries[i].params, MaskDrawType::Leave);
}

void MaskList::DrawMask(GraphicsDevice& device, Mask* mask, DrawParams& params, MaskDrawType::Enum type)
{
    device.DrawMask(mask, params, type);
}

void MaskList::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(*this));
    for (unsigned i = 0; i < m_historyCount; ++i)
        tracer->EmitObject(&m_history[i]);
    for (unsigned i = 0; i < m_stackCount; ++i)
        tracer->EmitObject(&m_stack[i]);
}

} // namespace lumora::zandel
