#pragma once

#include <lumora/foundation/core/ClassFactory.h>

#include <algorithm>
#include <iterator>
#include <string_view>

/// The classes that take the place of the engine's. They keep its names and hashes, so content never names them.
namespace lumora::zandel::backend {

/// The engine's classes that a back-end may take the place of, with what the replacement overrides and what for.
/// This is the one list of them: `AddClass` takes no other name.
inline constexpr std::u16string_view ReplaceableClasses[] = {
    u"Sprite",          // Draw: the polygon in `Vertices`
    u"NinePatchSprite", // Draw: `GetVertices` and `GetIndices`; the first `GetTransparentIndexCount` need blending
    u"Text",            // Draw, DrawSetup: `GetGlyphInstances`, shadow and lines; setting up `GetBackgroundSprite`
    u"StaticMesh",      // Draw: the mesh, with the material of the instance that shows it
    u"SkeletalMesh",    // Draw: the same, skinned
    u"ParticleSystem",  // RenderBatch: a number of quads, at once
    u"MaterialConfig",  // a place for the compiled program
    u"Texture",         // Initialize, OnReloaded, ReleaseDeviceResources: a copy on the GPU; optional
    u"Framebuffer",     // Initialize: frozen timelines; the engine has no such class of its own
    u"Timeline",        // Update, PolicyDraw: showing a frozen timeline's picture in place of its children; optional
    u"ParallelLight",   // GetShadowMap: the shadow map and the light matrix that takes the device's clip space
                        // into it; optional
    u"ShaderPolicyManager", // GetShaderPolicy: while the setting "EnableMaterialSystem" is false, the policies whose
                            // `Draw` draws a node's render cache (`SpriteRenderObject`, `TextRenderObject`,
                            // `VertexData`); optional
    u"VertexData",          // the render caches themselves, filled by sprites and text while the material system is
    u"SpriteRenderObject",  // off; optional
    u"TextRenderObject",
    u"EffectResource", // what `GraphicsDevice::CreateEffectResource` makes; the engine has none; optional
};

/// The name of one of `ReplaceableClasses`; any other does not compile.
class ReplaceableName {
public:
    consteval ReplaceableName(const char16_t* name) : m_name(name)
    {
        if (std::find(std::begin(ReplaceableClasses), std::end(ReplaceableClasses), name) ==
            std::end(ReplaceableClasses))
            throw "not a class that a back-end may replace";
    }

    const char16_t* Get() const { return m_name; }

private:
    const char16_t* m_name;
};

template <class T>
void AddClass(ClassFactory& factory, ReplaceableName name)
{
    factory.AddType(new ClassContainerT<T>(name.Get()));
}

void RegisterSprites(ClassFactory& factory);
void RegisterText(ClassFactory& factory);
void RegisterMeshes(ClassFactory& factory);
void RegisterParticles(ClassFactory& factory);

} // namespace lumora::zandel::backend
