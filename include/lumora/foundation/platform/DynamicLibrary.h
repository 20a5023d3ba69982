#pragma once

#include <lumora/foundation/strings/String.h>

namespace lumora {

/// A shared library that is opened at run time, and closed with this object. For one owner.
class ZANDEL_API DynamicLibrary {
public:
    constexpr DynamicLibrary() = default;
    ~DynamicLibrary() { Unload(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    /// Opens "lib" + `name` + ".so". A library loaded before is forgotten but stays open, as its classes may
    /// already be registered.
    bool Load(const String& name);
    void Unload();
    /// Lets go of the library without closing it.
    void Forget() { m_handle = nullptr; }
    bool IsLoaded() const { return m_handle; }

    /// An `extern "C"` entry of the library itself, not of one that it depends on; null when there is none.
    void* GetFunctionAddress(const Utf8String& name) const;

    /// True when the library has the engine's major version, and neither a higher minor nor a higher build number.
    bool VersionCheck() const;

private:
    void* m_handle = nullptr;
};

} // namespace lumora
