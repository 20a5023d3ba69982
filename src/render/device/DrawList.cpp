#include <lumora/render/device/DrawList.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/nodes/Node.h>

namespace lumora::zandel {

DrawList::DrawEntry& DrawList::Grow()
{
    if (m_entries.Emplace())
        return m_entries[m_count++];

    // Without memory the draw is lost, but the caller still needs parameters to fill in.
    static DrawEntry discarded;
    return discarded;
}

void DrawList::DrawNode(GraphicsDevice& device, Node* node, DrawParams& params, DrawPass::Enum pass)
{
    node->Draw(device, params, pass);
}

void DrawList::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(*this));
    tracer->EmitAllocation(m_count * sizeof(DrawEntry));
    tracer->EmitObject(m_masks);
}

} // namespace lumora::zandel
