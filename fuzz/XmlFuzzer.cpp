// One document, read as settings, as a layout, as a style sheet and as a font list.

#include "fuzz/support/Stage.h"
#include "fuzz/support/Target.h"
#include "support/TimelineFiles.h"

#include <lumora/scene/content/Layout.h>
#include <lumora/scene/settings/PropertyManager.h>
#include <lumora/scene/settings/PropertySourceXml.h>
#include <lumora/text/fonts/FontsFamilyRecord.h>
#include <lumora/text/styles/Style.h>
#include <lumora/text/styles/StyleSheet.h>

using namespace lumora;
using namespace lumora::fuzz;
using namespace lumora::zandel;

namespace {

// Holds the input under the name that ReadLayout leads to: LoadLayout gets the same path with the
// extension of a content file.
constexpr char DocumentPath[] = "/data/home.zdllayout";

void ReadSettings(std::string_view document)
{
    PropertySourceXml::CanRead(document);
    const auto source = MakeRef<PropertySourceXml>(document);
    // The appended characters have to be escaped in XML, so Flush cannot just write the values out
    // as they are.
    for (const String& key : {PropertyManager::ENABLE_VBO, PropertyManager::LAYOUT_FILE_LOCATION})
        source->SetProperty(key, source->GetProperty(key) + u"<&");
    source->Flush();
}

void ReadLayout(Stage& stage)
{
    using namespace test::content;
    // Builds a small tree for the layout to act on: `home` holds a sprite and a `panel`, which in
    // turn holds an `anchor`.
    const Bytes panel = NodeTag("Timeline", u"panel", NodeTag("Null", u"anchor"));
    const Ref<Timeline> home =
        stage.Load(TimelineFile(NodeTag("Timeline", u"home", NodeTag("Sprite", u"icon") + panel)));
    LoadLayout({}, u"/data/home.zdl", home.Get());
    home->SetLayoutSizeOffset({1, 1, 0});
}

// Calls GetValue once for each value, in order. The values matter for their types.
template <class... T>
void ReadRuleAs(const Style& style, uint32_t rule, T... values)
{
    (style.GetValue(rule, values), ...);
}

void ReadStyleSheet()
{
    const auto sheet = MakeRef<StyleSheet>();
    sheet->ParseDocument(String::FromUtf8(DocumentPath));

    Map<unsigned int, Ref<Style>> styles;
    sheet->GetStyles(styles);
    for (const auto& style : styles) {
        // Asks for each rule as all four types, 12 reads for each style, so most ask for a type
        // that does not suit the rule.
        for (const uint32_t rule : {StyleHashValue::TextSize, StyleHashValue::TextColor, StyleHashValue::Bold})
            ReadRuleAs(*style.value, rule, bool(), int(), RealFloat(), Color());
    }
}

void ReadFontList()
{
    FontsFamilyRecord families;
    families.Initiate(DocumentPath);

    FontIdAttributes request(u"sans-serif", 12.0f, true);
    families.FindFontFile(request);
    families.GetFitesetFont(request);
    families.GetFitesetFontList(request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Stage stage(Stage::Tool);

    // Must come before the layout, the style sheet and the font list are read, since those open
    // the file. The settings are parsed from memory.
    stage.GetDeviceRoot().Write(DocumentPath, AsText(data, size));
    ReadSettings(AsText(data, size));
    ReadLayout(stage);
    ReadStyleSheet();
    ReadFontList();
    return 0;
}
