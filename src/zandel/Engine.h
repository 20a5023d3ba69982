#pragma once

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/platform/DynamicLibrary.h>
#include <lumora/scene/content/Host.h>

namespace lumora::zandel {

/// The graphics back-end's library. `Shutdown` leaves it loaded, and so does the end of the process: objects of its
/// classes may still be destroyed then.
DynamicLibrary& GetBackendLibrary();

/// Registers every class that content can name.
void RegisterClasses(IClassFactory& factory);

} // namespace lumora::zandel
