#pragma once

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/core/Version.h>

#include <string_view>

namespace lumora::zandel {

class GraphicsDevice;

/// The engine's classes that a back-end may take the place of, with what the replacement overrides and what for.
/// This is the one list of them: the back-ends here add no other name.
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

} // namespace lumora::zandel

/// The entries that a graphics back-end's library defines, together with its own `GetLumoraVersionMajor`,
/// `GetLumoraVersionMinor` and `GetLumoraVersionBuild`. The engine calls them on the render thread. A host has no use
/// for this header. A class that `Initialize` adds to the factory under one of `ReplaceableClasses` replaces the
/// engine's of that name.
extern "C" {

/// Called after the engine has registered its own classes. With 0 the engine tries the next library.
ZANDEL_API int Initialize(lumora::ClassFactory* factory);
/// A new device, which the host owns.
ZANDEL_API lumora::zandel::GraphicsDevice* CreateDevice();
/// Called once the worker threads have stopped, before the resource libraries are cleared. The library stays open.
ZANDEL_API void Shutdown();
}
