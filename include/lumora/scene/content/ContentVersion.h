#pragma once

#include <lumora/foundation/core/Export.h>

#include <cstdint>

namespace lumora::zandel {

/// The content version stamps at which the stored format changed, each named after what it brought.
struct ContentStamp {
    enum Enum : uint32_t {
        Minimum = 0,
        FontLibrary = 2,
        TopDownTextures = 3,
        Revision = 4,
        StaticMeshLibrary = 4,
        MeshLibrary = 6,
        TextureOpacity = 17,
        NinePatchInfoLibrary = 18,
        Current = 18,
    };
};

} // namespace lumora::zandel

extern "C" {

/// The stamp that every save writes.
ZANDEL_API int GetCurrentContentVersionStamp();
ZANDEL_API int GetMinimumContentVersionStamp();
/// Whether this engine reads content with that stamp.
ZANDEL_API bool IsContentVersionStampOk(unsigned int stamp);
}
