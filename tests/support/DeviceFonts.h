#pragma once

#include "support/TempFolder.h"

#include <filesystem>

namespace lumora::test {

inline const std::string DejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string DejaVuSansBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const std::string NotoSansFile = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
inline const std::string NotoNaskhArabicFile = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";
inline const std::string NotoSansThaiFile = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
// These three are only a few kilobytes each.
inline const std::string NotoSansOghamFile = "/usr/share/fonts/truetype/noto/NotoSansOgham-Regular.ttf";
inline const std::string NotoSansLycianFile = "/usr/share/fonts/truetype/noto/NotoSansLycian-Regular.ttf";
inline const std::string NotoSansTagalogFile = "/usr/share/fonts/truetype/noto/NotoSansTagalog-Regular.ttf";

/// Gives a phone without font lists the faces "DejaVu Sans" (also bold) and "Noto Sans", and Arabic and Thai fonts
/// under the names that the built-in fallback looks for.
inline void InstallFonts(const TempFolder& deviceRoot)
{
    const std::filesystem::path folder = deviceRoot.GetPath("system/fonts");
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(DejaVuSansFile, folder / "DejaVuSans.ttf");
    std::filesystem::create_symlink(DejaVuSansBoldFile, folder / "DejaVuSans-Bold.ttf");
    std::filesystem::create_symlink(NotoSansFile, folder / "NotoSans-Regular.ttf");
    std::filesystem::create_symlink(NotoNaskhArabicFile, folder / "DroidNaskh.ttf");
    std::filesystem::create_symlink(NotoSansThaiFile, folder / "DroidSansThai.ttf");
}

} // namespace lumora::test
