#pragma once

#include <functional>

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

/// The nodes drawn at `point` of the surface, front-most first: the device gives them in the order of the walk, which
/// draws back to front. It uses the matrices of the last update.
lumora::List<lumora::zandel::SelectionPoint> HitTest(lumora::zandel::GraphicsDevice& device,
                                                     lumora::zandel::Timeline& root, const lumora::Vector2& point);

/// Advances the scene by `seconds` and draws it, with its text and its particles. `beforePresent` sees the frame drawn
/// and not yet shown, while a window's buffer still holds it.
void RunFrame(lumora::zandel::GraphicsDevice& device, lumora::zandel::Timeline& root, float seconds,
              const std::function<void()>& beforePresent = {});

} // namespace player
