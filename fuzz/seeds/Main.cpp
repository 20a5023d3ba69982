// zandel-seeds FOLDER: writes the inputs from which each fuzz target sets out into FOLDER/TARGET.

#include "fuzz/seeds/ContentSeeds.h"
#include "fuzz/support/Target.h"
#include "support/ContentBytes.h"
#include "support/DeviceFonts.h"

#include <lumora/scene/settings/PropertyManager.h>
#include <lumora/text/fonts/CMAPMapper.h>

#include <fstream>

namespace lumora::fuzz {
namespace {

namespace fs = std::filesystem;
using Seeds = std::map<std::string, std::string>;

// Mixes a comment, an empty element, nested nodes and both kinds of quotes, so that one small
// document reaches many cases of an XML reader.
constexpr char Layout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<layout><!-- home --><Timeline name="home" halign="stretch" valign="stretch">
  <Sprite name="icon" halign="center" valign="bottom" highlight="FF000080"/>
  <Node name="panel" halign="right" valign="top"><TransformNode name='anchor' halign="left"/></Node>
</Timeline></layout>)";

// Adds what the layout lacks: an entity declaration, character references, and a CDATA section
// around a hexadecimal number.
constexpr char StyleSheet[] = R"(<!DOCTYPE resources [<!ENTITY e "x">]><resources version="1" project="A&amp;B&#x263A;">
  <text name="Body"><textColor>#202020</textColor><bold>true</bold></text>
  <text name="Title" parent="Body"><textSize><![CDATA[0x20]]></textSize></text>
  <coloroverlay name="Tint"><color>#FF8000</color></coloroverlay>
</resources>)";

constexpr char OldStyleSheet[] =
    R"(<resources><style name="Body"><item name="textSize">1.5e1</item></style></resources>)";

constexpr char StatisticsLog[] = "Frame\tTime\tDraws\r\n0\t0.016\t12\r\n1\t0.033\t1e3\r\n0x2\t0.05\t7\r\n";

Seeds MakeXmlSeeds(const Stage& stage)
{
    return {
        {"settings.xml", std::string(zandel::PropertyManager::GetDefaultXml().GetView())},
        {"layout.xml", Layout},
        {"style-sheet.xml", StyleSheet},
        {"old-style-sheet.xml", OldStyleSheet},
        {"font-list.xml", stage.GetDeviceRoot().Read("system/etc/system_fonts.xml")},
    };
}

Seeds ReadFonts()
{
    Seeds fonts;
    // The key is the file name without folder and extension. CutOutCmaps keeps it, so a font and
    // its table get the same seed name.
    for (const std::string& path : {test::NotoSansOghamFile, test::NotoSansLycianFile, test::NotoSansTagalogFile})
        fonts[fs::path(path).stem()] = test::ReadFile(path);
    return fonts;
}

// Takes the fonts by value, so it can cut them down in place without touching the caller's map.
Seeds CutOutCmaps(Seeds fonts)
{
    // The table's name comes first in its entry of the font's directory.
    constexpr size_t OffsetField = 8, LengthField = 12;
    for (auto& [name, font] : fonts) {
        const zandel::CMAPTable file({reinterpret_cast<const uint8_t*>(font.data()), font.size()});
        // The directory stands at the front of a font, so the first match of the name is the entry
        // there.
        const zandel::CMAPTable entry = file.From(font.find("cmap"));
        // The offset counts from the start of the font, not from the entry, hence the cut from the
        // whole string. It is complete before the assignment replaces the bytes that were read.
        font = font.substr(entry.U32(OffsetField), entry.U32(LengthField));
    }
    return fonts;
}

Seeds MakeNinePatchSeeds()
{
    using test::content::Raw;
    // The first four values go in as int8_t; a bare 0 is a wider int.
    const auto header = [](int8_t xDividers, int8_t yDividers, int8_t colors) {
        return Raw(int8_t(0), xDividers, yDividers, colors, 0, 0) + Raw(1, 1, 2, 2) + Raw(0);
    };
    // The counts must match the lists behind the header: 2, 2 and 1 go with two x dividers, two y
    // dividers and one color.
    return {
        {"one-segment", header(2, 2, 1) + Raw(2, 6) + Raw(3, 5) + Raw(1)},
        {"many-segments", header(6, 3, 0) + Raw(0, 1, 2, 4, 7, 8) + Raw(1, 2, 5)},
    };
}

void Write(const fs::path& folder, const Seeds& seeds)
{
    fs::create_directories(folder);
    // An empty seed fails the check as well. The flush forces the bytes out while the stream can
    // still report an error, which its destructor would swallow.
    for (const auto& [name, bytes] : seeds)
        Require(!bytes.empty() && (std::ofstream(folder / name, std::ios::binary) << bytes).flush(),
                "a seed is written");
}

} // namespace
} // namespace lumora::fuzz

int main(int argc, char** argv)
{
    using namespace lumora::fuzz;

    if (argc != 2) {
        std::fputs("usage: zandel-seeds FOLDER\n", stderr);
        return EXIT_FAILURE;
    }

    const fs::path folder = argv[1];
    Stage stage(Stage::Tool);
    const Seeds content = MakeContentSeeds(stage);
    Write(folder / "content", content);
    Write(folder / "hosted", content);
    Write(folder / "gl", content);
    Write(folder / "xml", MakeXmlSeeds(stage));
    Write(folder / "font", ReadFonts());
    Write(folder / "cmap", CutOutCmaps(ReadFonts()));
    Write(folder / "nine-patch", MakeNinePatchSeeds());
    Write(folder / "statistics", {{"log.txt", StatisticsLog}});
    return EXIT_SUCCESS;
}
