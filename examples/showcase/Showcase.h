#pragma once

#include "Authoring.h"

namespace showcase {

constexpr int ScreenWidth = 800, ScreenHeight = 480;
constexpr Vector2 KnotCentre = {600, 205};

/// The whole screen. Its resources join the current libraries.
Ref<Timeline> MakeScreen();

/// A lit torus knot that turns once in each loop.
Ref<TransformNode> MakeKnot();
/// A ribbon across the screen, waved by a chain of bones. `phase`, in turns, sets two of them apart.
Ref<TransformNode> MakeRibbon(const Color& left, const Color& right, float phase);

/// Particle systems are not stored in content, so the host adds these to the screen that it has loaded.
void AddSparks(Timeline& screen);

} // namespace showcase
