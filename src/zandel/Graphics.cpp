/*
 * Picks a graphics back-end and makes devices from it. Initialize leaves the first library that
 * starts in the object from GetBackendLibrary, and CreateDevice looks up its entry point there, so
 * with a host set Initialize has to come first. Without a host no library is tried, and
 * CreateDevice falls back to a plain GraphicsDevice.
 */
#include <lumora/render/device/Graphics.h>

#include "zandel/Engine.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/device/GraphicsBackend.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::zandel::Graphics {

namespace {

/// In the order in which they are tried.
constexpr const char16_t* BackendNames[] = {u"zandelGLES20", u"zandelGraphics"};

/// Leaves `library` loaded only when it answers true.
bool StartBackend(DynamicLibrary& library, const String& name)
{
    if (!library.Load(name))
        return false;

    // None of the library's entry points has been called yet, so a refusal here or just below can
    // still unload it.
    if (!library.VersionCheck()) {
        DebugTrace(TraceLevel::Debug, "Failed version check for %s\n", name);
        library.Unload();
        return false;
    }

    const auto initialize = reinterpret_cast<decltype(&::Initialize)>(library.GetFunctionAddress("Initialize"));
    if (!initialize) {
        library.Unload();
        return false;
    }

    const bool started = initialize(ClassFactory::Instance()) != 0;
    // It may have registered classes before it gave up, so its code has to stay.
    if (!started)
        library.Forget();
    return started;
}

bool LoadBackend()
{
    // A failed start leaves the shared object empty for the next name: when zandelGLES20 does not
    // start, zandelGraphics is loaded into the same object.
    for (const char16_t* name : BackendNames) {
        if (StartBackend(GetBackendLibrary(), name))
            return true;
    }
    return false;
}

} // namespace

bool Initialize(bool skipBackend)
{
    const bool ready = skipBackend || !GetHostInterface() || LoadBackend();
    // Runs whatever the answer above, so both material libraries get their defaults even when no
    // back-end started.
    for (const bool secondSet : {true, false})
        LibraryManager::Instance()->GetMaterialLibrary(secondSet)->InitializeDefaultMaterials();
    return ready;
}

GraphicsDevice* CreateDevice()
{
    const DynamicLibrary& library = GetBackendLibrary();
    if (!library.IsLoaded())
        return GetHostInterface() ? nullptr : new GraphicsDevice;

    if (void* entry = library.GetFunctionAddress("CreateDevice"))
        return reinterpret_cast<decltype(&::CreateDevice)>(entry)();

    Trace(TraceLevel::Error, "Could not locate device creation entry point in graphics library.\n");
    return nullptr;
}

} // namespace lumora::zandel::Graphics
