#pragma once

#include <lumora/render/device/GraphicsDevice.h>

#include <dlfcn.h>
#include <string>

namespace lumora::test {

/// The file of the library that defines the device's class: the first word of an object with virtual functions points
/// into its class's table.
inline std::string GetLibraryOf(const zandel::GraphicsDevice& device)
{
    Dl_info info{};
    return dladdr(*reinterpret_cast<void* const*>(&device), &info) && info.dli_fname ? info.dli_fname : "";
}

} // namespace lumora::test
