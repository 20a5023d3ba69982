/*
 * Starts and stops the process-wide parts of the engine and holds the one object for the
 * back-end's library. Initialize sets the host, fills the class factory and starts the layout
 * worker before the platform gets that factory; its answer is what IsInitialized reports. Shutdown
 * takes users down before what they use.
 */
#include "zandel/Engine.h"

#include "scene/content/HostSetting.h"
#include "text/layout/TextBoundaries.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/platform/Platform.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/scene/settings/PropertyManager.h>
#include <lumora/text/node/TextLayoutWorker.h>
#include <lumora/zandel.h>

#include <unicode/uclean.h>

namespace lumora::zandel {

namespace {

bool g_Initialized = false;

// A library that was not loaded is passed over silently, while a loaded one that lacks the entry
// point is traced.
void ShutdownBackend()
{
    const DynamicLibrary& backend = GetBackendLibrary();
    if (!backend.IsLoaded())
        return;

    if (void* entry = backend.GetFunctionAddress("Shutdown"))
        reinterpret_cast<void (*)()>(entry)();
    else
        Trace(TraceLevel::Error, "Could not locate device shutdown entry point in graphics library.\n");
}

} // namespace

DynamicLibrary& GetBackendLibrary()
{
    // Allocated and never deleted, so no static destructor touches the library when the process
    // ends.
    static DynamicLibrary* const s_library = new DynamicLibrary;
    return *s_library;
}

bool Initialize(IHostInterface* host)
{
    SetHostInterface(host);
    if (!host)
        DebugTrace(TraceLevel::Info, "Zandel has been initialized in TOOL mode.\n");

    RegisterClasses(*ClassFactory::Instance());
    TextLayoutWorker::Instance().Initialize();
    // Asking for the settings builds them.
    PropertyManager::GetPropertyManager();

    g_Initialized = Platform::Initialize(ClassFactory::Instance());
    return g_Initialized;
}

void Shutdown()
{
    constexpr char Name[] = "Zandel::Shutdown()";
    DebugTrace(TraceLevel::Debug, "Entering %s", Name);
    DebugTrace(TraceLevel::Debug, "Exiting %s", Name);

    // The worker uses the libraries, the factory and the settings, and the fonts use ICU.
    ShutdownThreads();
    ShutdownBackend();
    LibraryManager::Release();
    // ICU requires its open objects to be closed before u_cleanup, so the iterators go first.
    TextBoundaries::ReleaseIterators();
    u_cleanup();
    ClassFactory::Release();
    SetHostInterface(nullptr);
    PropertyManager::ShutdownPropertyManager();
    g_Initialized = false;
}

bool IsInitialized()
{
    return g_Initialized;
}

void ShutdownThreads()
{
    TextLayoutWorker::Instance().Shutdown();
}

} // namespace lumora::zandel
