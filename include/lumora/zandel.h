#pragma once

#include <lumora/foundation/core/Export.h>
#include <lumora/scene/content/ContentVersion.h>
#include <lumora/scene/content/Host.h>

/// The host's entry points. Call them on the render thread; none of them takes a lock.
namespace lumora::zandel {

/// Starts the engine: registers its classes, starts its worker and reads its settings.
/// The host must outlive `Shutdown`. A null host selects TOOL mode, the mode of authoring tools.
ZANDEL_API bool Initialize(IHostInterface* host);

/// Stops the engine and drops all it holds. `Initialize` may follow again.
ZANDEL_API void Shutdown();

ZANDEL_API bool IsInitialized();

/// Stops the worker threads ahead of `Shutdown`.
ZANDEL_API void ShutdownThreads();

} // namespace lumora::zandel
