#pragma once

#include "support/SceneBuilder.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/material/graph/Material.h>
#include <lumora/render/sprites/Sprite.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/scene/timeline/Timeline.h>

/// The scenes of the content seeds. Each adds nodes to a timeline and what they need to the libraries. All of it lies
/// on the stage's surface and happens in its first frames.
namespace lumora::fuzz {

using namespace zandel;
using test::Animate;

constexpr float LoopFrames = 8;
constexpr SizeT<int> ItemSize = {12, 10};

void AddTimelines(Timeline& scene);
void AddLinkAndSound(Timeline& scene);
void AddCameras(Timeline& scene);
void AddLights(Timeline& scene);
void AddMasks(Timeline& scene);
void AddEffects(Timeline& scene);
void AddSprites(Timeline& scene);
void AddTextureFormats(Timeline& scene);
void AddNinePatches(Timeline& scene);
void AddDeviceFontText(Timeline& scene);
void AddEmbeddedFontText(Timeline& scene);
void AddStaticMesh(Timeline& scene);
void AddSkinnedMesh(Timeline& scene);
void AddDeformablePage(Timeline& scene);

/// The block classes are spread over this many materials.
constexpr int BlockGroupCount = 12;
void AddBlocks(Timeline& scene, int group);

// What the scenes are made of

/// A key that no resource has yet.
uint32_t NewID();
/// A small texture in the library, with opaque and translucent pixels.
Ref<Texture> AddTexture(TextureFormat::Enum format = TextureFormat::Rgba8888);
Sprite& AddSprite(Timeline& parent, const Ref<Texture>& texture);
Timeline& AddLoop(Timeline& parent);
Ref<Material> AddSkinningMaterial();

template <class T>
Ref<T> Make()
{
    return ClassFactory::Instance()->Create<T>(T::s_ClassNameHash);
}

template <class T>
T& Add(Timeline& parent)
{
    const Ref<T> node = Make<T>();
    node->Name = node->GetClassName();
    parent.Attach(node.Get());
    return *node;
}

} // namespace lumora::fuzz
