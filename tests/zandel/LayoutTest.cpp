/*
 * Checks how a layout file is found, read and applied to a timeline that already exists. The
 * fixture holds a small timeline and writes XML to the place where LoadLayout looks for it, so
 * each test gives only the part that matters. The elements are walked alongside the children, and
 * each must fit its child by name and type. Successful cases check the alignments and highlight
 * colours that were set, failing ones the exact error text and what had been changed by then.
 */
#include "support/EngineTest.h"
#include "support/SceneBuilder.h"
#include "support/StringPrinters.h"
#include "support/TraceCapture.h"

#include <lumora/scene/content/Layout.h>
#include <lumora/scene/nodes/Null.h>
#include <lumora/scene/settings/PropertyManager.h>

namespace lumora::zandel {
namespace {

using namespace test;
using enum GenericAlignment::Enum;

class LayoutTest : public EngineTest {
protected:
    LayoutTest() { timeline.Name = String(u"root"); }

    // Only the layout is written. The path of home.zdl merely tells LoadLayout where to look, so
    // no such timeline file has to exist.
    bool Apply(const std::string& xml)
    {
        root.Write("data/home.zdllayout", xml);
        return LoadLayout({}, u"/data/home.zdl", &timeline);
    }

    static std::string Around(const std::string& children)
    {
        return R"(<layout><Timeline name="root">)" + children + "</Timeline></layout>";
    }

    Timeline timeline;
    // The name holds a letter outside ASCII, so each match also tests the conversion from the
    // file's UTF-8. Both children refer to the timeline above, which must be declared first.
    Null& icon = Add<Null>(timeline, u"ic\u00f6n");
    Node& plain = Add<Node>(timeline, u"");
};

class LayoutFolderSetting : public IPropertySource {
public:
    String GetProperty(const String& key) override { return key == u"LayoutFileLocation" ? u"/data/layouts" : u""; }
    bool SetProperty(const String&, const String&) override { return false; }
    bool Flush() override { return true; }
};

TEST_F(LayoutTest, LiesBesideTheTimelineUnlessASettingNamesAFolder)
{
    EXPECT_EQ(GetLayoutPath(u"/sdcard/ui/Main.zdl"), u"/sdcard/ui/Main.zdllayout");
    EXPECT_EQ(GetLayoutPath(u"Main"), u"Main.zdllayout");

    PropertyManager::GetPropertyManager()->AddPropertySource(new LayoutFolderSetting);
    // Only the last extension is replaced, so "Main.v2.zdl" keeps its "v2", and the folder from
    // the setting takes the place of the original one.
    EXPECT_EQ(GetLayoutPath(u"/sdcard/ui/Main.v2.zdl"), u"/data/layouts/Main.v2.zdllayout");
}

// Only the file name is put in lower case for the second attempt; the folder "UI" stays as it is.
TEST_F(LayoutTest, IsLookedForOnceMoreUnderItsNameInLowerCase)
{
    const TraceCapture traces;
    EXPECT_FALSE(LoadLayout({}, u"/data/UI/Main.zdl", &timeline));
    EXPECT_TRUE(traces.Contains(TraceLevel::Debug, "Failed to open XML file /data/UI/Main.zdllayout\n"));
    EXPECT_TRUE(traces.Contains(TraceLevel::Debug, "Failed to open XML file /data/UI/main.zdllayout\n"));
    EXPECT_EQ(traces.Count("Failed to open XML file"), 2);
    // Neither is on disk, and there are no assets to look in either.
    EXPECT_EQ(traces.Count("[AssetFileMapStream] Open, java AssetManager = NULL\n"), 2);

    root.Write("data/UI/main.zdllayout", Around(""));
    EXPECT_TRUE(LoadLayout({}, u"/data/UI/Main.zdl", &timeline));
    // Without a timeline to apply it to, even a layout that exists is refused.
    EXPECT_FALSE(LoadLayout({}, u"/data/UI/Main.zdl", nullptr));
}

TEST_F(LayoutTest, WithoutAssetsALayoutThatIsNotOnDiskIsAlwaysAnError)
{
    const TraceCapture traces(false);
    EXPECT_FALSE(LoadLayout({}, u"/data/ui/main.zdl", &timeline));
    const std::vector<TraceCapture::Entry> entries = traces.GetEntries();
    // The name is already in lower case, so there is no second attempt and just one error.
    ASSERT_EQ(entries.size(), 1u) << traces.GetText();
    EXPECT_EQ(entries[0].level, TraceLevel::Error);
    EXPECT_EQ(entries[0].text, "[AssetFileMapStream] Open, java AssetManager = NULL\n");
}

TEST_F(LayoutTest, SetsTheAlignmentOfEveryMatchedNode)
{
    // Values meant for the other axis and values or attribute names in the wrong case count as
    // absent, which leaves the default alignment.
    const std::pair<const char*, Alignment> cases[] = {
        {R"(halign="center" valign="stretch")", {Center, Stretch}},
        {R"(halign="right" valign="bottom")", {Far, Far}},
        {R"(halign="stretch" valign="center")", {Stretch, Center}},
        {R"(halign="left" valign="top")", {}},
        {R"(halign="bottom" valign="right")", {}},
        {R"(halign="Center" VALIGN="center")", {}},
        {"", {}},
    };
    for (const auto& [attributes, expected] : cases) {
        // Starts from values that differ from the default in each part, so the test shows that
        // missing attributes reset the alignment.
        icon.LayoutAlignment = Alignment{Far, Far, Far, 1};
        EXPECT_TRUE(Apply(Around(std::string("<Null name='icön' ") + attributes + "/>")));
        EXPECT_EQ(icon.LayoutAlignment.GetValue(), expected) << attributes;
    }
}

TEST_F(LayoutTest, ReadsTheHighlightColour)
{
    // Two hex digits make one channel, in the order red, green, blue, alpha. "ABC" gives red 0xAB
    // = 171 and leaves the rest at 1, as the single C is no pair. In "0-0 3300FF77" the dash and
    // the space are skipped with a complaint each, 00 33 00 FF make the colour, and the 77 is
    // surplus. Complaints stop at 32 however long the text is.
    const struct {
        std::string text;
        Color expected;
        int complaints;
    } cases[] = {
        {"FF000080", {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}, 0},
        {"#00ff00", {0.0f, 1.0f, 0.0f, 1.0f}, 1},
        {"ABC", {171.0f / 255.0f, 1.0f, 1.0f, 1.0f}, 0},
        {"0-0 3300FF77", {0.0f, 0.2f, 0.0f, 1.0f}, 2},
        {"", Color::None, 0},
        {std::string(100'000, '?'), Color::White, 32},
    };
    for (const auto& [text, expected, complaints] : cases) {
        const TraceCapture traces(false);
        icon.Highlight = Color::None;
        EXPECT_TRUE(Apply(Around("<Null name='icön' highlight='" + text + "'/><Node name='' highlight='?'/>")));
        EXPECT_EQ(icon.Highlight.GetValue(), expected) << text;
        EXPECT_EQ(traces.Count("Unrecognized character in string " + text + "\n"), complaints);
        // The highlight "?" on the plain Node adds no complaint, so that attribute is not read for
        // it.
        EXPECT_EQ(traces.Count(), complaints);
    }
}

TEST_F(LayoutTest, AcceptsBaseClassesSurplusAndWhatPrecedesTheRoot)
{
    // A tag may name a base class of the child's type, and a layout may cover fewer children than
    // there are.
    EXPECT_TRUE(Apply(Around("<TransformNode name='icön'/>")));
    // The character reference stands for the same letter, the comment is passed over, and elements
    // beyond the last child are ignored.
    EXPECT_TRUE(Apply(Around("<Node name='ic&#246;n'><Bogus/></Node> <!-- --> <Node name=''/> <Bogus/>")));
    EXPECT_TRUE(Apply("\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- home -->\n" + Around("")));
}

TEST_F(LayoutTest, SaysWhyItRefusesAFile)
{
    constexpr char Invalid[] = "LoadLayout: Invalid layout xml file.\n";
    constexpr char WrongRoots[] = "LoadLayout: Missing or wrong number of root Timelines.\n";
    // An empty file fails on reading, a blank one on parsing. Names are compared with regard to
    // case, and text between elements counts as a node without a name.
    const std::pair<std::string, const char*> cases[] = {
        {"", "LoadLayout: Failed to read buffer for file /data/home.zdllayout\n"},
        {" ", Invalid},
        {"<Layout><Timeline name='root'/></Layout>", Invalid},
        {"<layout><Timeline name='root'>", Invalid},
        {"<layout/>", WrongRoots},
        {"<layout><Timeline name='root'/><Timeline name='root'/></layout>", WrongRoots},
        {Around("<Null/>"), "Could not find name attribute for xml node Null\n"},
        {Around("text"), "Could not find name attribute for xml node \n"},
        {Around("<Null name='Icön'/>"), "Name Icön in xml node does not match name icön of zandel node\n"},
        {Around("<Camera name='icön'/>"), "Type mismatch for xml node named icön, type Camera to zandel node\n"},
        {Around("<Bogus name='icön'/>"), "Type mismatch for xml node named icön, type Bogus to zandel node\n"},
    };
    for (const auto& [xml, message] : cases) {
        const TraceCapture traces(false);
        EXPECT_FALSE(Apply(xml)) << xml;
        // The whole trace is compared, so a refusal must give one reason and nothing more.
        EXPECT_EQ(traces.GetText(), message) << xml;
        EXPECT_TRUE(traces.Contains(TraceLevel::Error, message));
    }
}

TEST_F(LayoutTest, StopsAtTheFirstMisfitAndKeepsWhatItChanged)
{
    const TraceCapture traces;
    Null& last = Add<Null>(timeline, u"last");
    // The second element matches by name, but its type Null does not fit the plain Node. The first
    // child keeps its new alignment, nothing is rolled back, and the third is never reached.
    EXPECT_FALSE(Apply(Around("<Null name='icön' halign='right'/><Null name='' halign='right'/>"
                              "<Null name='last' halign='right'/>")));
    EXPECT_EQ(icon.LayoutAlignment.GetValue().x, Far);
    EXPECT_EQ(plain.LayoutAlignment.GetValue().x, Near);
    EXPECT_EQ(last.LayoutAlignment.GetValue().x, Near);
}

} // namespace
} // namespace lumora::zandel
