#pragma once

#include <lumora/foundation/core/Export.h>

/// The version of the engine that these headers belong to.
namespace lumora::Version {

inline constexpr int Major = 1;
inline constexpr int Minor = 1821;
inline constexpr int Build = 1;
inline constexpr int Stamp = 1182101;
inline constexpr char Text[] = "01.1821.01";

/// The content version stamp that every save writes, and the oldest one that is still read.
inline constexpr int CurrentContentStamp = 18;
inline constexpr int MinimumContentStamp = 0;

} // namespace lumora::Version

/// The version of the library that is loaded. A graphics back-end exports its own major, minor and build functions
/// under the same names (see `DynamicLibrary::VersionCheck`).
extern "C" {
ZANDEL_API const char* GetLumoraVersion();
ZANDEL_API int GetLumoraVersionMajor();
ZANDEL_API int GetLumoraVersionMinor();
ZANDEL_API int GetLumoraVersionBuild();
ZANDEL_API int GetLumoraVersionStamp();

ZANDEL_API int GetCurrentContentVersionStamp();
ZANDEL_API int GetMinimumContentVersionStamp();
ZANDEL_API bool IsContentVersionStampOk(unsigned int stamp);
}
