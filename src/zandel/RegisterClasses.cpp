/*
 * Fills the class factory so that objects can be made from a class name. Register wraps one type
 * in a container and adds it under a name, and RegisterClasses does so for the nodes, resources,
 * effects and render objects, leaving the material blocks to two functions of their own. Engine
 * start-up calls it before the platform is initialized with the same factory, and loading a
 * timeline later asks that factory for its Timeline.
 */
#include "zandel/Engine.h"

#include "material/blocks/BlockRegistry.h"

#include <lumora/material/graph/Material.h>
#include <lumora/render/effects/AntiAliasWipeEffect.h>
#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/render/effects/LayerBlendEffect.h>
#include <lumora/render/effects/LinearWipeEffect.h>
#include <lumora/render/meshes/SkeletalAnimation.h>
#include <lumora/render/meshes/SkeletalMeshInstance.h>
#include <lumora/render/meshes/StaticMeshInstance.h>
#include <lumora/render/particles/ParticleSystemInstance.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/render/sprites/Sprite.h>
#include <lumora/render/textures/NinePatchInfo.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/nodes/Camera.h>
#include <lumora/scene/nodes/Light.h>
#include <lumora/scene/nodes/LinkNode.h>
#include <lumora/scene/nodes/Null.h>
#include <lumora/scene/nodes/Sound.h>
#include <lumora/scene/timeline/Timeline.h>
#include <lumora/text/fonts/BitmapFont.h>
#include <lumora/text/fonts/FontTTFData.h>
#include <lumora/text/node/Text.h>

namespace lumora::zandel {

namespace {

// T cannot be deduced from the arguments, so each call states both the type and its name, and
// nothing here checks that the two match.
template <class T>
void Register(IClassFactory& factory, const char16_t* name)
{
    // The pointer is handed to the factory and not kept, so this code never deletes the container.
    // The names passed in are string literals, which live as long as the code that holds them.
    factory.AddType(new ClassContainerT<T>(name));
}

} // namespace

void RegisterClasses(IClassFactory& factory)
{
    Register<Timeline>(factory, u"Timeline");
    Register<TransformNode>(factory, u"TransformNode");
    Register<Null>(factory, u"Null");
    Register<Camera>(factory, u"Camera");
    Register<AmbientLight>(factory, u"AmbientLight");
    Register<ParallelLight>(factory, u"ParallelLight");
    Register<Sprite>(factory, u"Sprite");
    Register<Text>(factory, u"Text");
    // The name differs from the type here: a request for Font yields a BitmapFont, while
    // FontTTFData is registered further down under its own name.
    Register<BitmapFont>(factory, u"Font");
    Register<Texture>(factory, u"Texture");
    Register<Material>(factory, u"Material");
    Register<Sound>(factory, u"Sound");
    Register<SoundClip>(factory, u"SoundClip");
    Register<LayerBlendEffect>(factory, u"LayerBlendEffect");
    Register<ColorBlendEffect>(factory, u"ColorBlendEffect");
    Register<LinearWipeEffect>(factory, u"LinearWipeEffect");
    Register<AntiAliasWipeEffect>(factory, u"AntiAliasWipeEffect");
    Register<StaticMesh>(factory, u"StaticMesh");
    Register<StaticMeshInstance>(factory, u"StaticMeshInstance");
    Register<SkeletalMesh>(factory, u"SkeletalMesh");
    Register<SkeletalMeshInstance>(factory, u"SkeletalMeshInstance");
    Register<FontTTFData>(factory, u"FontTTFData");
    Register<NinePatchSprite>(factory, u"NinePatchSprite");
    Register<LinkNode>(factory, u"LinkNode");
    Register<MaterialConfig>(factory, u"MaterialConfig");
    RegisterPlainMaterialBlocks(factory);

    Register<ShaderPolicyManager>(factory, u"ShaderPolicyManager");
    Register<VertexData>(factory, u"VertexData");
    Register<TextRenderObject>(factory, u"TextRenderObject");
    Register<SpriteRenderObject>(factory, u"SpriteRenderObject");

    // The material blocks are added in two calls, the plain ones before the render objects and the
    // typed ones here, so their classes do not stand together in the order of registration.
    RegisterTypedMaterialBlocks(factory);

    Register<Skeleton>(factory, u"Skeleton");
    Register<SkeletalAnimation>(factory, u"SkeletalAnimation");
    Register<ParticleEmitter>(factory, u"ParticleEmitter");
    Register<ParticleSystem>(factory, u"ParticleSystem");
    Register<ParticleSystemInstance>(factory, u"ParticleSystemInstance");
    Register<NinePatchInfo>(factory, u"NinePatchInfo");
}

} // namespace lumora::zandel
