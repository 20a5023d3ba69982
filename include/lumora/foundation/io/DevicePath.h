#pragma once

#include <lumora/foundation/strings/String.h>

namespace lumora {

/// The environment variable that names the folder in which the phone's fixed folders are looked for.
inline constexpr char DeviceRootVariable[] = "ZANDEL_DEVICE_ROOT";

/// The path to hand to the system for `path`. A phone's fixed folders ("/system", "/data") are looked for under the
/// environment variable ZANDEL_DEVICE_ROOT, when that is set; every other path stays as it is.
///
/// The file streams call this themselves. Call it wherever else a path goes to the system, and only there.
ZANDEL_API Utf8String ResolveDevicePath(const Utf8String& path);
ZANDEL_API Utf8String ResolveDevicePath(const String& path);

} // namespace lumora
