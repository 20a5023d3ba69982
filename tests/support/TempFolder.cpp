/*
 * Makes a folder of a unique name below the system's temporary directory and resolves file names
 * against it; DeviceRoot also announces the path in an environment variable while it lives.
 */
#include "support/TempFolder.h"

#include <lumora/foundation/io/DevicePath.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lumora::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() : m_path(fs::temp_directory_path() / "zandel-XXXXXX")
{
    // mkdtemp writes the chosen letters over the six X, so from here on m_path holds the real
    // path.
    if (!mkdtemp(m_path.data()))
        throw std::system_error(errno, std::generic_category(), m_path);
}

TempFolder::~TempFolder()
{
    // With an error code to fill, remove_all reports a failure there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempFolder::GetPath(std::string_view name) const
{
    // Joining with an absolute path would discard the folder, so the leading slash goes first:
    // "/system/etc/a.xml" becomes "system/etc/a.xml" inside it.
    return fs::path(m_path) / fs::path(name).relative_path();
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const
{
    const fs::path path = GetPath(name);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string TempFolder::Read(std::string_view name) const
{
    return ReadFile(GetPath(name));
}

bool TempFolder::Exists(std::string_view name) const
{
    return fs::exists(GetPath(name));
}

DeviceRoot::DeviceRoot()
{
    setenv(DeviceRootVariable, GetPath().c_str(), 1);
}

DeviceRoot::~DeviceRoot()
{
    unsetenv(DeviceRootVariable);
}

std::string ReadFile(const std::string& path)
{
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

} // namespace lumora::test
