#pragma once

#include <lumora/foundation/strings/String.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace lumora::zandel {

/// Opens the first face of a file under "/system/fonts/"; null when that fails.
/// The name may come from content, so one that leads out of that folder is refused.
FT_Face OpenDeviceFont(FT_Library library, const String& fileName);

} // namespace lumora::zandel
