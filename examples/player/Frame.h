#pragma once

#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/timeline/Timeline.h>

namespace player {

/// Calls `Render`, which does not descend by itself, on the particles, which queue no draws. In the device's selection
/// mode it calls it on all that is to be drawn, which is the hit test.
void RenderTree(lumora::zandel::GraphicsDevice& device, lumora::zandel::Node& node);

/// Advances the scene by `seconds` and draws it, with its text and its particles.
void RunFrame(lumora::zandel::GraphicsDevice& device, lumora::zandel::Timeline& root, float seconds);

} // namespace player
