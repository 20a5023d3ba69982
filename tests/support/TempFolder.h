#pragma once

#include <string>
#include <string_view>

namespace lumora::test {

/// A fresh, empty folder that is removed with all it holds.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The absolute path of the folder, or of `name` in it.
    const std::string& GetPath() const { return m_path; }
    std::string GetPath(std::string_view name) const;

    /// Writes a file, with the folders that lead to it, and answers its absolute path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    /// A file's bytes; empty when it is missing.
    std::string Read(std::string_view name) const;
    bool Exists(std::string_view name) const;

private:
    std::string m_path;
};

/// A temporary folder that plays the phone's "/" (ZANDEL_DEVICE_ROOT) for as long as it lives.
class DeviceRoot : public TempFolder {
public:
    DeviceRoot();
    ~DeviceRoot();
};

/// A file's bytes; empty when it is missing.
std::string ReadFile(const std::string& path);

} // namespace lumora::test
