/*
 * Fills timelines with nodes that exercise layering, cameras, lights, masks and effects, and also
 * links, sounds and particles. AddLoop makes the short child timeline in which all scenes here but
 * the one for links and sounds put their nodes. Nodes in a timeline refer to their parents by
 * layer number, so those numbers have to agree within it. AddEffect returns the effect that the
 * node holds, and the settings are made on that one.
 */
#include "fuzz/seeds/Scenes.h"
#include "fuzz/support/Stage.h"

#include <lumora/render/effects/AntiAliasWipeEffect.h>
#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/render/effects/LayerBlendEffect.h>
#include <lumora/render/effects/LinearWipeEffect.h>
#include <lumora/render/particles/ParticleSystemInstance.h>
#include <lumora/scene/nodes/Camera.h>
#include <lumora/scene/nodes/Light.h>
#include <lumora/scene/nodes/LinkNode.h>
#include <lumora/scene/nodes/Null.h>
#include <lumora/scene/nodes/Sound.h>
#include <lumora/scene/properties/PropertyOverrideCollection.h>

namespace lumora::fuzz {
namespace {

constexpr Color Red = {1, 0, 0, 1}, Haze = {0, 0.5f, 1, 0.5f};

/// The node's own copy of a new effect.
template <class T>
T& AddEffect(TransformNode& node)
{
    node.AddEffect(Make<T>().Get());
    // The new effect is the last in the node's list, so the unchecked cast to T holds. Settings
    // made on the object from Make would not reach the node's copy.
    return static_cast<T&>(*node.GetEffects().GetLast());
}

} // namespace

Timeline& AddLoop(Timeline& parent)
{
    Timeline& loop = Add<Timeline>(parent);
    loop.InFrame = loop.TimelineInFrame = 0.0f;
    // The longest list of samples in this file, the follower's opacity, has 8 entries as well.
    loop.Duration = loop.TimelineDuration = LoopFrames;
    loop.Dimensions = ItemSize;
    return loop;
}

void AddTimelines(Timeline& scene)
{
    Timeline& sorted = AddLoop(scene);
    sorted.PlaybackMode = PlaybackMode::PingPong;
    sorted.Synchronous = false;
    sorted.DepthSort = true;
    sorted.DepthSortLevel = 2;
    sorted.DepthTest = DepthTestMode::On;
    sorted.Markers.GetValue() = {{0, 4, u"Open"}, {4, 4, u"Shut"}};

    const auto overrides = MakeRef<PropertyOverrideCollection>();
    overrides->Add("Position"_id);
    sorted.SetUserData(overrides);

    // Runs of equal samples are stored as chunks.
    Null& anchor = Add<Null>(sorted);
    anchor.Layer = 0;
    Animate(anchor.Position, {{0, 0, 0}, {2, 1, 0}, {4, 3, 1}});
    // A run of four equal samples and then a change, so that the run has an end within the track.
    Animate(anchor.Scale, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {2, 1, 1}});
    // The last rotation equals the first with its sign flipped. Its dot product with the middle
    // one is -0.8, so blending the shorter way has to negate one of them.
    Animate(anchor.Rotation, {{0, 0, 0, 1}, {0, 0, 0.6f, 0.8f}, {0, 0, 0, -1}});

    TransformNode& follower = Add<TransformNode>(sorted);
    follower.Layer = 1;
    // Names the anchor by its layer. The frozen timeline names this node in turn, which makes a
    // chain of three.
    follower.LayerParent = 0;
    Animate(follower.Opacity, {1, 1, 1, 1, 1, 1, 1, 0.5f});

    Timeline& frozen = AddLoop(sorted);
    frozen.Layer = 2;
    frozen.LayerParent = 1;
    // Freezes at the second sample and lets go at the fifth.
    Animate(frozen.Frozen, {false, true, true, true, false});
    AddSprite(frozen, nullptr);
}

void AddLinkAndSound(Timeline& scene)
{
    LinkNode& link = Add<LinkNode>(scene);
    link.FilePath = String::FromUtf8(Stage::LinkedFile);
    link.AddMask(test::MakeSquareMask(0, 8));

    constexpr unsigned char Waveform[] = {0, 1, 0, 255};
    const Ref<SoundClip> clip = Make<SoundClip>();
    clip->ID = NewID();
    // The size in bytes is also the number of elements, because the elements are single bytes.
    clip->Waveform.GetValue().Assign(Waveform, sizeof Waveform);
    LibraryManager::Instance()->GetCurrentSoundClipLibrary()->Add(clip.Get(), true);
    Add<Sound>(scene).SetSoundClip(clip.Get());

    Add<ParticleSystemInstance>(scene);
}

void AddCameras(Timeline& scene)
{
    constexpr float Side = Stage::SurfaceSide;
    Timeline& view = AddLoop(scene);
    Camera& camera = Add<Camera>(view);
    // Twice the near clip distance leaves room between the camera and its near plane.
    camera.SetupDistance(2 * Camera::DefaultNearClip, Side, Side);
    camera.UseOrthoViewport = true;
    // The projection changes on the way, so one camera covers both kinds.
    Animate(camera.Ortho, {false, false, true});
    Animate(camera.OrthoViewport, {{0, 0, Side, -Side}, {1, 1, Side, -Side}});

    Sprite& sprite = AddSprite(view, AddTexture());
    sprite.TwoDimension = false;
    // The second rotation turns by about 74 degrees around y, which takes the sprite out of its
    // flat plane.
    Animate(sprite.Rotation, {{0, 0, 0, 1}, {0, 0.6f, 0, 0.8f}});
}

void AddLights(Timeline& scene)
{
    Timeline& room = AddLoop(scene);
    Animate(Add<AmbientLight>(room).LightColor, {Red, Haze});
    Add<ParallelLight>(room).CastsShadows = true;

    Sprite& sprite = AddSprite(room, nullptr);
    // The sprite both throws and receives shadows, so it serves either side of the light above.
    sprite.AcceptsLights = sprite.CastsShadows = sprite.AcceptsShadows = true;
    sprite.Highlight = Haze;
}

void AddMasks(Timeline& scene)
{
    const auto notched = MakeRef<Mask>();
    notched->Keyframes = List<RealFloat>{0.0f, 1.0f};
    // Two triangles that meet at (4, 4) and leave a notch there. The next keyframe has a single
    // triangle, so the vertex count drops from 6 to 3 between keyframes. Each list must stay a
    // multiple of three for this mask type.
    notched->MaskVertices.GetValue().Add({{0, 0, 0}, {20, 0, 0}, {4, 4, 0}, {0, 0, 0}, {4, 4, 0}, {0, 20, 0}});
    notched->MaskVertices.GetValue().Add({{0, 0, 0}, {20, 0, 0}, {0, 20, 0}});
    notched->Type = MaskType::Triangles;

    Timeline& window = AddLoop(scene);
    window.AddMask(notched);
    // The sprite has a mask of its own inside the masked timeline, so the two nest.
    AddSprite(window, AddTexture()).AddMask(test::MakeSquareMask(2, 9));
}

void AddEffects(Timeline& scene)
{
    Timeline& tinted = AddLoop(scene);
    ColorBlendEffect& tint = AddEffect<ColorBlendEffect>(tinted);
    tint.BlendMode = ColorBlendMode::Algorithm6;
    Animate(tint.OverlayColor, {Red, Haze});

    Sprite& sprite = AddSprite(tinted, AddTexture());
    AddEffect<LayerBlendEffect>(sprite).BlendMode = 4;

    LinearWipeEffect& wipe = AddEffect<LinearWipeEffect>(sprite);
    wipe.Completion = 50.0f;
    wipe.Feather = 2.0f;
    // Comes after the fields, so that it finds their final values.
    wipe.Initialize();

    AntiAliasWipeEffect& edges = AddEffect<AntiAliasWipeEffect>(AddSprite(tinted, nullptr));
    // Sets all bits of the field.
    edges.Boundary = ~0u;
    edges.AADepth = 2;
    edges.Width = edges.Height = 8;
    edges.Initialize();
}

} // namespace lumora::fuzz
