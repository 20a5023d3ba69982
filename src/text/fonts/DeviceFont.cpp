#include "text/fonts/DeviceFont.h"

#include <lumora/foundation/io/DevicePath.h>

namespace lumora::zandel {

FT_Face OpenDeviceFont(FT_Library library, const String& fileName)
{
    const Utf8String path = Utf8String("/system/fonts/") + Utf8String(fileName);
    // A name neither leads out of the folder nor is another spelling of a file that may be open already.
    for (const char* detour : {"/../", "/./", "//"}) {
        if (path.Find(detour).IsFound())
            return nullptr;
    }

    FT_Face face = nullptr;
    return FT_New_Face(library, ResolveDevicePath(path).NullTerminate(), 0, &face) == FT_Err_Ok ? face : nullptr;
}

} // namespace lumora::zandel
