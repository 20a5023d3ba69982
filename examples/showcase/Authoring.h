#pragma once

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/properties/SampleController.h>
#include <lumora/scene/timeline/Timeline.h>

#include <functional>
#include <numbers>

// What an authoring tool would do for a designer, in a few functions.

namespace showcase {

using namespace lumora;
using namespace lumora::zandel;

constexpr int LoopFrames = 180;
constexpr float Turn = 2 * std::numbers::pi_v<float>;

/// Through the class factory, so that a back-end's subclass is made where there is one.
template <class T>
Ref<T> Make()
{
    return ClassFactory::Instance()->Create<T>(T::s_ClassNameHash);
}

/// Puts `child` in front of all that `parent` holds.
void AddInFront(Timeline& parent, const Ref<TransformNode>& child, const String& name, const Vector3& position);

/// An ID that no other resource has.
uint32_t NewID();

/// Adds a texture to the library. `paint` gives the colour at a pixel's centre, from (0, 0) to (1, 1).
Ref<Texture> Paint(int width, int height, const std::function<Color(Vector2)>& paint);

/// Bakes one sample for each frame of the loop. `curve` is asked for times from 0 to 1.
template <class T, class Curve>
void Animate(BaseAnimatedProperty<T>& property, Curve curve)
{
    List<T> samples;
    for (int frame = 0; frame <= LoopFrames; ++frame)
        samples.Add(curve(float(frame) / LoopFrames));

    const Ref controller = MakeRef<SampleController<T>>();
    controller->SetSamples(0, samples.GetData(), samples.GetCount());
    property.AddController(controller);
}

constexpr Color Rgb(uint32_t rgb, float alpha = 1)
{
    return {(rgb >> 16 & 0xFF) / 255.0f, (rgb >> 8 & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

constexpr Color WithAlpha(const Color& color, float alpha)
{
    return {color.red, color.green, color.blue, alpha};
}

constexpr Color Mix(const Color& from, const Color& to, float share)
{
    return from + (to - from) * share;
}

Quaternion Rotation(Vector3 axis, float turns);

/// 1 at the centre, and all but 0 from twice `radius` on.
float Glow(const Vector2& offset, float radius);

} // namespace showcase
