#include <lumora/render/device/DrawPasses.h>

#include "scene/nodes/Prefetch.h"

#include <lumora/render/device/GraphicsDevice.h>

namespace lumora::zandel {

namespace {

constexpr unsigned NoTotal = 0;

void DrawEntry(GraphicsDevice& device, DrawList& list, unsigned index, DrawPass::Enum pass, unsigned total)
{
    if (index + prefetch::Distance < list.GetCount())
        prefetch::Head(list[index + prefetch::Distance].node);

    DrawList::DrawEntry& entry = list[index];
    entry.params.order = total == NoTotal ? DrawParams::NoOrder
                                          : static_cast<float>(total - 1 - entry.drawIndex) / static_cast<float>(total);
    list.Draw(device, entry, pass);
}

} // namespace

void OpaquePass::Draw(GraphicsDevice& device, unsigned total)
{
    BeginPass(device);
    for (unsigned i = m_list.GetCount(); i-- > 0;)
        DrawEntry(device, m_list, i, DrawPass::Opaque, total);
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
