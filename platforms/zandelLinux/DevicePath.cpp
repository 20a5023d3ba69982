#include <lumora/foundation/io/DevicePath.h>

#include <cstdlib>
#include <string_view>

namespace lumora {
namespace {

bool LiesIn(std::string_view path, std::string_view folder)
{
    if (folder.ends_with('/'))
        folder.remove_suffix(1);
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

} // namespace

Utf8String ResolveDevicePath(const Utf8String& path)
{
    const std::string_view text = path.GetView();
    if (!LiesIn(text, "/system") && !LiesIn(text, "/data"))
        return path;

    // The root may itself lie in a desktop's own /data.
    const char* root = std::getenv(DeviceRootVariable);
    return !root || LiesIn(text, root) ? path : Utf8String(root) + path;
}

Utf8String ResolveDevicePath(const String& path)
{
    return ResolveDevicePath(Utf8String(path));
}

} // namespace lumora
