#include <lumora/foundation/core/Version.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/platform/DynamicLibrary.h>

#include <dlfcn.h>

namespace lumora {
namespace {

/// `dlsym` also searches a library's dependencies, and a back-end's include the engine.
bool IsDefinedIn(void* library, void* address)
{
    Dl_info symbol;
    void* wanted = nullptr;
    void* definer = nullptr;
    return dlinfo(library, RTLD_DI_LINKMAP, &wanted) == 0 && dladdr1(address, &symbol, &definer, RTLD_DL_LINKMAP) &&
           definer == wanted;
}

} // namespace

bool DynamicLibrary::Load(const String& name)
{
    DebugTrace(TraceLevel::Debug, ">>> Enter DynamicLibrary::Load(const String& szLibrary)\n");
    if (name.IsEmpty())
        return false;

    m_handle = dlopen(Utf8String::Format("lib%s.so", name).NullTerminate(), RTLD_LAZY | RTLD_GLOBAL);
    if (!m_handle)
        DebugTrace(TraceLevel::Warning, "%s\n", dlerror());
    DebugTrace(TraceLevel::Debug, "<<< Exit DynamicLibrary::Load(const String& szLibrary)\n");
    return IsLoaded();
}

void DynamicLibrary::Unload()
{
    if (m_handle)
        dlclose(std::exchange(m_handle, nullptr));
}

void* DynamicLibrary::GetFunctionAddress(const Utf8String& name) const
{
    void* address = m_handle ? dlsym(m_handle, name.NullTerminate()) : nullptr;
    return address && IsDefinedIn(m_handle, address) ? address : nullptr;
}

bool DynamicLibrary::VersionCheck() const
{
    using VersionFunction = decltype(&GetLumoraVersionMajor);
    const auto getMajor = reinterpret_cast<VersionFunction>(GetFunctionAddress("GetLumoraVersionMajor"));
    const auto getMinor = reinterpret_cast<VersionFunction>(GetFunctionAddress("GetLumoraVersionMinor"));
    const auto getBuild = reinterpret_cast<VersionFunction>(GetFunctionAddress("GetLumoraVersionBuild"));
    if (!getMajor || !getMinor || !getBuild) {
        DebugTrace(TraceLevel::Debug, "Unable to find version functions\n");
        return false;
    }

    const unsigned int major = getMajor();
    const unsigned int minor = getMinor();
    const unsigned int build = getBuild();
    if (major == Version::Major && minor <= Version::Minor && build <= Version::Build)
        return true;

    DebugTrace(TraceLevel::Debug, "Version mismatch, Current: %d.%d.%d DLL: %d.%d.%d\n", Version::Major, Version::Minor,
               Version::Build, major, minor, build);
    return false;
}

} // namespace lumora
