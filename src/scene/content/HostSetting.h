#pragma once

#include <lumora/scene/content/Host.h>

namespace lumora::zandel {

/// The engine's `Initialize` gives the host, and `Shutdown` takes it back with null.
void SetHostInterface(IHostInterface* host);

} // namespace lumora::zandel
