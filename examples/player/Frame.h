#pragma once

#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/timeline/Timeline.h>

namespace player {

/// Advances the scene by `seconds` and draws it, with its text and its particles.
void RunFrame(lumora::zandel::GraphicsDevice& device, lumora::zandel::Timeline& root, float seconds);

} // namespace player
