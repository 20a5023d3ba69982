#include "Frame.h"

#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/particles/ParticleSystemInstance.h>
#include <lumora/render/sprites/Sprite.h>
#include <lumora/scene/nodes/Null.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/node/Text.h>
#include <lumora/text/node/TextLayoutWorker.h>
#include <lumora/zandel.h>

#include <algorithm>
#include <cmath>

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

/// `rendered` sees each node after its `Render`, while the device still holds the node's camera.
template <class Rendered>
void WalkTree(GraphicsDevice& device, Node& node, const Rendered& rendered)
{
    if (!node.RenderEnabled())
        return;

    // Every other node has been drawn from the draw lists, and would only set its material up once more.
    if (device.GetRenderMode() == RenderMode::Selection || node.IsKindOf(ParticleSystemInstance::s_ClassNameHash)) {
        node.Render(device);
        rendered(node);
    }
    if (!node.Is(NodeKind::Timeline))
        return;

    Timeline& timeline = static_cast<Timeline&>(node);
    timeline.PreDrawChildren(device);
    for (unsigned i = node.GetChildren().GetCount(); i-- > 0;)
        WalkTree(device, *node.GetChildren()[i], rendered);
    timeline.PostDrawChildren(device);
}

/// The size from its origin within which each kind of node takes a touch; none for the others.
lumora::SizeT<int> GetHitSize(const Node& node)
{
    if (node.IsKindOf(Text::s_ClassNameHash)) {
        const lumora::Size bounds = static_cast<const Text&>(node).GetBounds();
        return {lumora::SaturateCast<int>(bounds.width), lumora::SaturateCast<int>(bounds.height)};
    }
    if (node.IsKindOf(Sprite::s_ClassNameHash))
        return static_cast<const Sprite&>(node).Size.GetValue();
    if (node.IsKindOf(Null::s_ClassNameHash))
        return {Null::NominalSize, Null::NominalSize};
    return {};
}

lumora::Rectangle ProjectHitArea(GraphicsDevice& device, const Node& node)
{
    const lumora::SizeT<int> size = GetHitSize(node);
    if (size.width == 0 && size.height == 0)
        return {};

    const auto width = static_cast<float>(size.width), height = static_cast<float>(size.height);
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const lumora::Vector2& corner :
         {lumora::Vector2{0.0f, 0.0f}, {width, 0.0f}, {width, height}, {0.0f, height}}) {
        const lumora::Vector2 point = device.ProjectCoordinate(node.GetWorldMatrix(), {corner.x, corner.y, 0.0f, 1.0f});
        left = std::min<float>(left, point.x);
        top = std::min<float>(top, point.y);
        right = std::max<float>(right, point.x);
        bottom = std::max<float>(bottom, point.y);
    }
    return {left, top, right, bottom};
}

} // namespace

void RenderTree(GraphicsDevice& device, Node& node)
{
    WalkTree(device, node, [](Node&) {});
}

std::vector<Hit> HitTest(GraphicsDevice& device, Timeline& root, const lumora::Vector2& point)
{
    lumora::List<SelectionPoint> selected;
    std::vector<Hit> hits;
    device.SetSelectionMode(point, &selected);
    WalkTree(device, root, [&](Node& node) {
        for (unsigned i = static_cast<unsigned>(hits.size()); i < selected.GetCount(); ++i)
            hits.push_back(
                {selected[i], &node == selected[i].node.Get() ? ProjectHitArea(device, node) : lumora::Rectangle()});
    });
    device.SetRenderMode();

    // Equal depths do not tell which of two nodes is in front: they lie in one plane, and the later hit covers it.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

std::vector<const Node*> MapHits(GraphicsDevice& device, Timeline& root)
{
    const lumora::SizeT<int> size = device.GetSize();
    std::vector<const Node*> map;
    map.reserve(static_cast<size_t>(size.width) * size.height);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // As a touch screen gives them, in whole pixels.
            const std::vector<Hit> hits = HitTest(device, root, {static_cast<float>(x), static_cast<float>(y)});
            map.push_back(hits.empty() ? nullptr : hits.front().selection.node.Get());
        }
    }
    return map;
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
