#pragma once

#include <lumora/render/device/GraphicsDevice.h>

namespace lumora::zandel {

/// Connects the engine to its graphics back-end (see GraphicsBackend.h). The host calls both functions on its render
/// thread, after the engine's `Initialize` and before it loads content.
///
///     Initialize(&host);
///     Graphics::Initialize(false);
///     GraphicsDevice* device = Graphics::CreateDevice();
namespace Graphics {

/// Loads the first of "libzandelGLES20.so" and "libzandelGraphics.so" that is of a fitting version and starts; false
/// when neither does. With `skipBackend`, and in TOOL mode, it loads nothing and succeeds. Either way both material
/// libraries get the built-in materials.
ZANDEL_API bool Initialize(bool skipBackend);

/// A new device, which the caller owns and deletes: the back-end's or, without a back-end and in TOOL mode, the null
/// device. Otherwise null.
ZANDEL_API GraphicsDevice* CreateDevice();

} // namespace Graphics

} // namespace lumora::zandel
