/*
 * Composes an 800 by 480 screen as one looping timeline: camera and lights go in first, then sky,
 * ribbons and knot, and last the title, subtitle and card. The sky, the pane and the meter's bars
 * are painted by functions that take a point and return a colour. Movement is likewise given as
 * functions of loop time, which Animate ties to a property. A node has to be in place before
 * SlideIn is called, because that reads its position as the goal.
 */
#include "Showcase.h"

#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/render/sprites/Sprite.h>
#include <lumora/render/textures/NinePatchInfoLibrary.h>
#include <lumora/scene/animation/Easing.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/scene/nodes/Camera.h>
#include <lumora/scene/nodes/Light.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/node/Text.h>

#include <algorithm>
#include <cmath>

namespace showcase {
namespace {

constexpr Color Night = Rgb(0x070B1E), Dusk = Rgb(0x1B1440), Violet = Rgb(0x7A4DFF), Rose = Rgb(0xFF5C9E);
constexpr Color Aqua = Rgb(0x35E0E8), Paper = Rgb(0xF4F6FF), Mist = Rgb(0xAEB8E0);

constexpr float Margin = 48;

/// From 0 to 1 during a fifth of the loop, starting at `start`.
float Entrance(float time, float start)
{
    constexpr float Length = 0.2f;
    // Clamping holds the value at 0 before `start` and at 1 from `start` + 0.2 on. With `start`
    // 0.1, time 0.2 is half way through, where a cubic ease-out has already covered 0.875 of the
    // way.
    return Interpolate::EaseOutCubic(std::clamp(time - start, 0.0f, Length), 0, 1, Length);
}

// Brings the node in from 60 units to the left of where it stands now, fading it in on the way.
// The functions capture by value, so they do not depend on the locals of this call.
void SlideIn(TransformNode& node, float start)
{
    const Vector3 home = node.Position, away = {-60, 0, 0};
    Animate(node.Position, [=](float time) { return home + away * (1 - Entrance(time, start)); });
    Animate(node.Opacity, [=](float time) { return Entrance(time, start); });
}

/// A timeline that lives and plays for the whole loop.
Ref<Timeline> MakeLoop()
{
    const Ref<Timeline> timeline = Make<Timeline>();
    timeline->InFrame = timeline->TimelineInFrame = 0.0f;
    timeline->Duration = timeline->TimelineDuration = LoopFrames;
    return timeline;
}

// `size` is the size on the screen, not that of the texture: a meter bar stretches 1 by 40 texels
// over 6 by 40.
Ref<Sprite> MakeSprite(const Ref<Texture>& texture, SizeT<int> size)
{
    const Ref<Sprite> sprite = Make<Sprite>();
    sprite->MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
    sprite->Size = size;
    sprite->SetTexture(texture);
    return sprite;
}

Ref<Text> MakeText(const String& string, const FontIdAttributes& font, const Color& color, float width = ScreenWidth)
{
    const Ref<Text> text = Make<Text>();
    text->InitializeMaterials();
    text->FontID = LibraryManager::Instance()->GetCurrentFontLibrary()->FindFont(font)->GetID();
    text->Color = color;
    text->Size = Size(width, ScreenHeight);
    text->Multiline = true;
    text->String = string;
    return text;
}

Ref<Sprite> MakeSky()
{
    const Ref<Texture> texture = Paint(ScreenWidth / 4, ScreenHeight / 4, [](Vector2 at) {
        // Scaled to screen units, so that the glows come out round although `at` runs from 0 to 1
        // along both sides. The picture has only 200 by 120 texels, enough for such soft
        // gradients.
        const Vector2 pixel = {at.x * ScreenWidth, at.y * ScreenHeight};
        const Color sky = Mix(Night, Dusk, at.y);
        return Mix(Mix(sky, Violet, 0.42f * Glow(pixel - KnotCentre, 210)), Aqua,
                   0.12f * Glow(pixel - Vector2(90, 480), 300));
    });
    return MakeSprite(texture, {ScreenWidth, ScreenHeight});
}

/// A pane of glass with round corners, stretched from a small image.
Ref<NinePatchSprite> MakePane(SizeT<int> size)
{
    constexpr int Corner = 16, Stretched = 4, Side = 2 * Corner + Stretched;
    const Ref<Texture> texture = Paint(Side, Side, [](Vector2 at) {
        // How far a point lies beyond the stretched middle along one axis, in texels: 0 within the
        // middle, and 0.5 * 36 - 2 = 16, the whole corner, at the outer edge.
        const auto intoCorner = [](float share) {
            return std::max(std::abs(share - 0.5f) * Side - Stretched / 2, 0.0f);
        };
        // Distance inwards from the rounded outline: 16 in the middle, 0 on the outline, and 16 -
        // 22.6 = -6.6 in the extreme corner, where the alpha becomes 0.
        const float inside = Corner - std::hypot(intoCorner(at.x), intoCorner(at.y));
        // The rim is full up to 0.8 texels from the outline and gone at 1.8, so the alpha peaks at
        // 0.33 one texel in and settles at 0.09.
        const float rim = std::clamp(1.8f - inside, 0.0f, 1.0f);
        return WithAlpha(Mist, std::clamp(inside, 0.0f, 1.0f) * (0.09f + 0.3f * rim));
    });

    const Ref<NinePatchInfo> patches = Make<NinePatchInfo>();
    // The texture's ID is what ties this entry to the pane, which is never handed the entry
    // itself. Along both axes, 4 texels from texel 16 on may stretch, which leaves 16 on either
    // side.
    patches->ID = texture->GetID();
    patches->NinePatchPairX = patches->NintPatchPairY = List<Vector2T<int>>{{Corner, Stretched}};
    LibraryManager::Instance()->GetCurrentNinePatchInfoLibrary()->Add(patches.Get(), true);

    const Ref<NinePatchSprite> pane = Make<NinePatchSprite>();
    pane->MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
    pane->Size = size;
    pane->SetTexture(texture);
    return pane;
}

/// Bars that bounce on the line y = 0.
Ref<Timeline> MakeMeter()
{
    constexpr int BarCount = 12, BarPitch = 10;
    constexpr SizeT<int> BarSize = {6, 40};
    const Ref<Texture> texture = Paint(1, BarSize.height, [](Vector2 at) { return Mix(Rose, Aqua, at.y); });

    const Ref<Timeline> meter = MakeLoop();
    for (int index = 0; index < BarCount; ++index) {
        const Ref<Sprite> bar = MakeSprite(texture, BarSize);
        // Scaling about this pivot keeps the foot of the bar on the line, so only its top moves.
        bar->PivotPosition = Vector3(0, -BarSize.height, 0);
        // The height stays between 0.2 and 1 of the full 40. Sine and cosine make 3 and 2 whole
        // turns in a loop, so its end meets its start; `index` shifts them to keep the bars out of
        // step.
        Animate(bar->Scale, [index](float time) {
            return Vector3(
                1, 0.6f + 0.4f * std::sin(3 * time * Turn + 0.7f * index) * std::cos(2 * time * Turn + index), 1);
        });
        AddInFront(*meter, bar, String::Format(u"Bar %d", index), {float(index * BarPitch), 0, 0});
    }
    return meter;
}

Ref<Timeline> MakeCard()
{
    constexpr SizeT<int> CardSize = {360, 160};
    constexpr float Padding = 22;

    const Ref<Text> words = MakeText(u"Sprites, meshes, skeletons and particles, shaded by material graphs and "
                                     u"captioned left to right or right to left.",
                                     {u"Noto Sans", 16.0f}, Paper, CardSize.width - 2 * Padding);
    const Ref<Text> greeting = MakeText(u"أهلاً وسهلاً بكم", {u"Noto Sans", 26.0f}, Aqua);
    greeting->HorzAlignment = TextHorizontalAlignment::Right;

    const Ref<Timeline> card = MakeLoop();
    AddInFront(*card, MakePane(CardSize), u"Pane", {});
    AddInFront(*card, words, u"Words", {Padding, Padding + 12, 0});
    // The meter's origin is the line on which its bars stand: y = 160 - 22 = 138, from where a
    // full bar reaches up to 98.
    AddInFront(*card, MakeMeter(), u"Meter", {Padding, CardSize.height - Padding, 0});
    AddInFront(*card, greeting, u"Greeting", {CardSize.width - Padding, CardSize.height - Padding - 8, 0});
    return card;
}

Ref<Text> MakeTitle()
{
    const Ref<Text> title = MakeText(u"Zandel", {u"Noto Sans", 76.0f, true}, Paper);
    title->Shadow = true;
    title->ShadowColor = Violet;
    title->ShadowDirection = Vector2(0, -1);
    title->ShadowDistance = 3.0f;
    title->ShadowSoftness = 18.0f;
    title->ShadowOpacity = Text::FullShadowOpacity;
    return title;
}

void AddCameraAndLights(Timeline& screen)
{
    constexpr float EyeDistance = 700;
    const Ref<Camera> camera = Make<Camera>();
    camera->SetupDistance(EyeDistance, ScreenWidth, ScreenHeight);
    // SetupDistance has to come first, since the position passed on here is read back from the
    // camera.
    AddInFront(screen, camera, u"Camera", camera->Position);

    const Ref<AmbientLight> ambient = Make<AmbientLight>();
    ambient->LightColor = Rgb(0x4A4480);
    AddInFront(screen, ambient, u"Ambient", {});

    // A light shines along its z axis: turned like this, into the screen from the upper left.
    const Ref<ParallelLight> sun = Make<ParallelLight>();
    sun->Rotation = Rotation({-1, 0.8f, 0}, 0.39f);
    AddInFront(screen, sun, u"Sun", {});
}

} // namespace

Ref<Timeline> MakeScreen()
{
    const Ref<Timeline> screen = MakeLoop();
    screen->Name = u"Showcase";
    screen->Dimensions = SizeT<int>(ScreenWidth, ScreenHeight);
    AddCameraAndLights(*screen);

    AddInFront(*screen, MakeSky(), u"Sky", {});
    AddInFront(*screen, MakeRibbon(Violet, Rose, 0.4f), u"Far ribbon", {0, 420, -60});
    AddInFront(*screen, MakeRibbon(Aqua, Violet, 0), u"Near ribbon", {0, 415, 0});
    AddInFront(*screen, MakeKnot(), u"Knot", {KnotCentre.x, KnotCentre.y, 0});

    const Ref<Text> title = MakeTitle();
    const Ref<Text> subtitle = MakeText(u"Animated 3D user interfaces", {u"Noto Sans", 22.0f}, Mist);
    const Ref<Timeline> card = MakeCard();
    AddInFront(*screen, title, u"Title", {Margin, 116, 0});
    AddInFront(*screen, subtitle, u"Subtitle", {Margin, 156, 0});
    AddInFront(*screen, card, u"Card", {Margin, 190, 0});
    // The entrances start 0.05 apart and last 0.2 each, so they overlap and the card is the last
    // to arrive, at 0.3.
    SlideIn(*title, 0);
    SlideIn(*subtitle, 0.05f);
    SlideIn(*card, 0.1f);
    return screen;
}

} // namespace showcase
