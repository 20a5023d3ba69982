#include "Frame.h"

#include <lumora/render/particles/ParticleSystemInstance.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/node/TextLayoutWorker.h>
#include <lumora/zandel.h>

#include <algorithm>

using namespace lumora::zandel;

namespace player {
namespace {

/// Text is laid out on another thread. An application shows it a frame or two later; the player waits for it, so that
/// every run gives the same picture.
void FinishTextLayout()
{
    TextLayoutWorker::Instance().WaitForPendingLayouts();
    TextLayoutWorker::Instance().Process_RenderThread();
    GlyphCache::ProcessAll_RenderThread();
}

} // namespace

void RenderTree(GraphicsDevice& device, Node& node)
{
    if (!node.RenderEnabled())
        return;

    // Every other node has been drawn from the draw lists, and would only set its material up once more.
    if (device.GetRenderMode() == RenderMode::Selection || node.IsKindOf(ParticleSystemInstance::s_ClassNameHash))
        node.Render(device);
    if (!node.Is(NodeKind::Timeline))
        return;

    Timeline& timeline = static_cast<Timeline&>(node);
    timeline.PreDrawChildren(device);
    for (unsigned i = node.GetChildren().GetCount(); i-- > 0;)
        RenderTree(device, *node.GetChildren()[i]);
    timeline.PostDrawChildren(device);
}

lumora::List<SelectionPoint> HitTest(GraphicsDevice& device, Timeline& root, const lumora::Vector2& point)
{
    lumora::List<SelectionPoint> hits;
    device.SetSelectionMode(point, &hits);
    RenderTree(device, root);
    device.SetRenderMode();

    // Equal depths do not tell which of two nodes is in front: they lie in one plane, and the later hit covers it.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

void RunFrame(GraphicsDevice& device, Timeline& root, float seconds, const std::function<void()>& beforePresent)
{
    BeginFrame(device);
    root.Update(device, seconds);
    FinishTextLayout();

    device.BeginScene();
    device.DrawSetup(&root);
    device.EndScene(false);
    RenderTree(device, root);
    if (beforePresent)
        beforePresent();

    EndFrame(device, 0);
}

} // namespace player
