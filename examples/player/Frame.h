#pragma once

#include <functional>
#include <vector>

#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/content/Host.h>
#include <lumora/scene/timeline/Timeline.h>

namespace player {

/// One context, links are followed, and every frame is drawn whether or not the engine asks for it.
class Host final : public lumora::zandel::IHostInterface {
public:
    bool Query(int) override { return false; }
    void RequestRedraw() override {}
};

/// Calls `Render`, which does not descend by itself, on the particles, which queue no draws. In the device's selection
/// mode it calls it on all that is to be drawn, which is the hit test.
void RenderTree(lumora::zandel::GraphicsDevice& device, lumora::zandel::Node& node);

/// A node that a touch names, and the rectangle of the surface, in pixels from its top left corner, that holds the
/// node's hit area: its size from its origin (for a text its bounds, which start at the first baseline), as the
/// device projects it. Empty for a node of a kind whose area is not known here.
struct Hit {
    lumora::zandel::SelectionPoint selection;
    lumora::Rectangle area;
};

/// The nodes drawn at `point` of the surface, front-most first: the device gives them in the order of the walk, which
/// draws back to front. It uses the matrices of the last update.
std::vector<Hit> HitTest(lumora::zandel::GraphicsDevice& device, lumora::zandel::Timeline& root,
                         const lumora::Vector2& point);

/// For each pixel of the surface, row by row from the top, the front-most node that a touch there names, or null.
std::vector<const lumora::zandel::Node*> MapHits(lumora::zandel::GraphicsDevice& device,
                                                 lumora::zandel::Timeline& root);

/// Advances the scene by `seconds` and draws it, with its text and its particles. `beforePresent` sees the frame drawn
/// and not yet shown, while a window's buffer still holds it.
void RunFrame(lumora::zandel::GraphicsDevice& device, lumora::zandel::Timeline& root, float seconds,
              const std::function<void()>& beforePresent = {});

} // namespace player
