#pragma once

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/core/Version.h>

namespace lumora::zandel {
class GraphicsDevice;
}

/// The entries that a graphics back-end's library defines, together with its own `GetLumoraVersionMajor`,
/// `GetLumoraVersionMinor` and `GetLumoraVersionBuild`. The engine calls them on the render thread. A host has no use
/// for this header.
///
/// A class that `Initialize` adds to the factory replaces the engine's of the same name:
///
///     "Sprite", "NinePatchSprite" and the other renderable nodes   override `Draw` and `Clone`, or nothing is drawn
///     "Texture"                                                    to keep a copy on the GPU
///     "Framebuffer"                                                the engine has none; needed to freeze timelines
///     "EffectResource"                                             the engine has none; optional
///     "ShaderPolicyManager", "VertexData",                         used only while the setting
///     "SpriteRenderObject", "TextRenderObject"                     "EnableMaterialSystem" is false
extern "C" {

/// Called after the engine has registered its own classes. With 0 the engine tries the next library.
ZANDEL_API int Initialize(lumora::ClassFactory* factory);
/// A new device, which the host owns.
ZANDEL_API lumora::zandel::GraphicsDevice* CreateDevice();
/// Called once the worker threads have stopped, before the resource libraries are cleared. The library stays open.
ZANDEL_API void Shutdown();
}
