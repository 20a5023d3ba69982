/*
 * Follows style values from text to use: a rule's text is converted on reading, a style falls back
 * on its parent, a sheet builds styles from XML, and a selector merges sheets and answers lookups
 * by name id. The helpers turn failure into an empty optional, an empty reference or -1, so one
 * comparison covers both outcome and value. Many expectations rest on the shared default style,
 * whose text size is 64. The last test drives the selector singleton through its states, so its
 * steps depend on their order.
 */
#include "support/StringPrinters.h"
#include "support/TempFolder.h"
#include "support/TraceCapture.h"
#include "support/java/JavaTest.h"

#include <lumora/text/styles/StyleSelector.h>
#include <lumora/text/styles/StyleSheet.h>

#include <optional>

namespace lumora::zandel {
namespace {

using StyleMap = Map<unsigned int, Ref<Style>>;

template <class T>
std::optional<T> Get(const Style& style, unsigned int id)
{
    T value{};
    return style.GetValue(id, value) ? std::optional(value) : std::nullopt;
}

template <class T>
std::optional<T> Convert(const String& text)
{
    // With no parent, a failed conversion cannot be hidden by an inherited value. The id 1 is
    // arbitrary; it only has to match between writing and reading.
    Style style(u"", nullptr, u"text");
    style.SetValue(1, text);
    return Get<T>(style, 1);
}

int GetTextSize(const Ref<Style>& style)
{
    return Get<int>(*style, StyleHashValue::TextSize).value_or(-1);
}

/// Empty when the document is refused.
Ref<StyleSheet> Parse(std::string_view xml)
{
    const Ref<Buffer_Referenced<unsigned char>> content = new Buffer_Referenced<unsigned char>;
    // The length is passed explicitly, so a document cut off at any byte can be fed in as it is.
    content->Assign(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<int>(xml.size()));
    const Ref<StyleSheet> sheet = new StyleSheet;
    return sheet->ParseContent(content) ? sheet : Ref<StyleSheet>();
}

StyleMap GetStyles(const Ref<StyleSheet>& sheet)
{
    // A refused sheet yields an empty map, which lets the count assertions fail cleanly instead of
    // dereferencing null. The map keeps document order and can hold several styles under one id,
    // hence the lookups by position further down.
    StyleMap styles;
    if (sheet)
        sheet->GetStyles(styles);
    return styles;
}

std::string SheetWithTitle(int textSize)
{
    return "<resources version='1'><text name='Title'><textSize>" + std::to_string(textSize) +
           "</textSize></text></resources>";
}

TEST(Style, ConvertsTheTextOfARule)
{
    const test::TraceCapture traces;
    EXPECT_EQ(Convert<bool>(u"true"), true);
    EXPECT_EQ(Convert<bool>(u"false"), false);
    // Booleans are case-sensitive, and the failure is traced together with the offending text.
    EXPECT_EQ(Convert<bool>(u"True"), std::nullopt);
    EXPECT_TRUE(traces.Contains(TraceLevel::Debug, "StyleRule Convert True failure\n"));

    // The prefix picks the base: 0x10 is 16 and 010 is octal 8. Parsing stops at the first foreign
    // character, too large a number is clamped to INT32_MAX, and empty text counts as 0 rather
    // than as a failure.
    EXPECT_EQ(Convert<int>(u"0x10"), 16);
    EXPECT_EQ(Convert<int>(u"010"), 8);
    EXPECT_EQ(Convert<int>(u"12px"), 12);
    EXPECT_EQ(Convert<int>(u"0xFFFFFFFF"), INT32_MAX);
    EXPECT_EQ(Convert<int>(u""), 0);
    EXPECT_EQ(Convert<RealFloat>(u"-1.5dp"), RealFloat(-1.5f));

    // Channels are divided by 256, not 255: 0x80 gives 0.5 and 0xFF gives 0.99609375.
    EXPECT_EQ(Convert<Color>(u"#80FF00"), Color(0.5f, 0.99609375f, 0.0f, 1.0f));
    // The digits are read as one number that ends at the first "z", so 0x12 lands in the lowest
    // byte, blue: 18 / 256 = 0.0703125.
    EXPECT_EQ(Convert<Color>(u"#12zzzz"), Color(0.0f, 0.0f, 0.0703125f, 1.0f));
    // A colour needs a leading "#" and exactly six characters after it; an alpha pair is not
    // accepted.
    for (const char16_t* text : {u"#80FF0", u"80FF00", u"080FF00", u"#FF80FF00", u""})
        EXPECT_EQ(Convert<Color>(text), std::nullopt);
}

TEST(Style, TakesTheFirstOwnRuleThenAsksItsParent)
{
    Style style(u"Title", DefaultStyle::Instance(), u"coloroverlay");
    style.SetValue(StyleHashValue::TextSize, u"2.5");
    // The second rule for the same id is ignored; the first, 2.5, stays in force.
    style.SetValue(StyleHashValue::TextSize, u"9");
    style.SetValue(StyleHashValue::Bold, u"very");
    // Has no effect on lookups: margin is still not found at the end of this block.
    DefaultStyle::Instance()->SetValue("margin"_id, u"1");

    const Style copy(style);
    EXPECT_EQ(copy.GetType(), Style::ColorOverlay);
    // Reading as int gives 2 and as float 2.5. Alternating the types over two passes shows that an
    // earlier read does not change what a later one of another type returns.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(Get<int>(copy, "textSize"_id), 2);
        EXPECT_EQ(Get<int>(copy, "textSize"_id), 2);
        EXPECT_EQ(Get<RealFloat>(copy, "textSize"_id), RealFloat(2.5f));
    }
    // Neither colour nor shadow radius is set on the style itself, so both come from the default
    // style.
    EXPECT_EQ(Get<Color>(copy, "textColor"_id), Color(0.99609375f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Get<int>(copy, "shadowRadius"_id), 1);
    EXPECT_EQ(Get<int>(copy, "margin"_id), std::nullopt);

    // A rule that cannot be converted makes GetValue return false and leave the caller's variable
    // untouched.
    bool bold = true;
    EXPECT_FALSE(copy.GetValue(StyleHashValue::Bold, bold));
    EXPECT_TRUE(bold);
}

TEST(Style, SurvivesAVeryLongChainOfParents)
{
    Ref<Style> style = DefaultStyle::Instance();
    // Each style must hold a reference to its parent, since the assignment drops the only other
    // one. Both the lookup and the final release cross 200,000 levels, so recursing once per level
    // in either could exhaust the stack.
    for (int i = 0; i < 200'000; ++i)
        style = new Style(u"", style.Get(), u"text");
    EXPECT_EQ(GetTextSize(style), 64);
}

TEST(StyleSheet, ReadsStylesNamedByTheirElements)
{
    const test::TraceCapture traces;
    // The element name gives the type and the name attribute the id. A text element without a name
    // is dropped, as are the stray words, which leaves four styles.
    const Ref<StyleSheet> sheet = Parse("\xEF\xBB\xBF<?xml version='1.0'?><resources version='0x1' project='Clock'>"
                                        "  <text name='Body'>words<bold>true</bold><textSize>10</textSize></text>"
                                        "  <text name='Title' parent='Body'><textSize>32</textSize></text>"
                                        "  <text><textSize>1</textSize></text>stray words"
                                        "  <coloroverlay name='Early' parent='Late'/>"
                                        "  <other name='Late'/>"
                                        "</resources>");
    StyleMap styles = GetStyles(sheet);
    ASSERT_EQ(styles.GetCount(), 4);
    EXPECT_EQ(sheet->GetProject(), u"Clock");
    EXPECT_EQ(sheet->GetVersion(), u"0x1");

    EXPECT_EQ(styles["Title"_id]->GetType(), Style::Text);
    EXPECT_EQ(GetTextSize(styles["Title"_id]), 32);
    EXPECT_EQ(Get<bool>(*styles["Title"_id], StyleHashValue::Bold), true);
    // An unknown element name still produces a style, of the default type.
    EXPECT_EQ(styles["Late"_id]->GetType(), Style::Default);
    // Parents are looked up while reading, so one declared further down is not found and the
    // default style steps in.
    EXPECT_EQ(styles["Early"_id]->GetParent(), DefaultStyle::Instance());
    EXPECT_TRUE(traces.Contains(TraceLevel::Debug, "ParseStyle parent style Late not find\n"));
}

TEST(StyleSheet, ReadsTheOldFormatOfItems)
{
    // In this layout only item elements count as rules. Were the textSize element read too, its 1
    // would win, because the first rule for an id does.
    const Ref<StyleSheet> sheet = Parse("<project>Clock</project><resources><style name='Title'>"
                                        "<textSize>1</textSize><item name='textSize'>32</item></style></resources>");
    StyleMap styles = GetStyles(sheet);
    ASSERT_EQ(styles.GetCount(), 1);
    EXPECT_EQ(sheet->GetProject(), u"Clock");
    EXPECT_EQ(styles["Title"_id]->GetType(), Style::Text);
    EXPECT_EQ(GetTextSize(styles["Title"_id]), 32);
}

TEST(StyleSheet, RefusesEveryTruncationAndAnotherRootWithAWarning)
{
    const test::TraceCapture traces(false);
    const std::string whole = SheetWithTitle(32);
    for (size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(Parse(whole.substr(0, size))) << size;
        // Sizes start at 0, so after the prefix of length n there must be n + 1 warnings: exactly
        // one for each refusal.
        EXPECT_EQ(traces.Count("[Style Sheet] StyleSheet in memory is refused: "), static_cast<int>(size) + 1);
    }
    EXPECT_FALSE(Parse("<styles version='1'><text name='Title'/></styles>"));
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "in memory is refused: it has no root \"resources\"\n"));

    const test::DeviceRoot root;
    // Twenty characters end right after the opening quote of the version value. Read from disk,
    // the warning names the path instead of saying "in memory".
    const std::string path = root.Write("style.xml", whole.substr(0, 20));
    EXPECT_FALSE(MakeRef<StyleSheet>()->ParseDocument(String::FromUtf8(path)));
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, path + " is refused: it is not well-formed XML\n"))
        << traces.GetText();
}

TEST(StyleSheet, AParentIsTheFirstEarlierStyleOfItsName)
{
    const Ref<StyleSheet> sheet = Parse("<resources version='1'>"
                                        "<text name='Body'><textSize>10</textSize></text>"
                                        "<text name='Body'><textSize>20</textSize></text>"
                                        "<text name='Title' parent='Body'/>"
                                        "<text name='Early' parent='Late'/><text name='Late'/>"
                                        "</resources>");
    const std::string second = "<resources version='1'><text name='Caption' parent='Body'/></resources>";
    const auto content = MakeRef<Buffer_Referenced<unsigned char>>();
    content->Assign(reinterpret_cast<const unsigned char*>(second.data()), static_cast<int>(second.size()));
    // Parsing again into the same sheet appends: five styles become six, and Caption finds its
    // parent among those of the first document.
    ASSERT_TRUE(sheet->ParseContent(content));

    StyleMap styles = GetStyles(sheet);
    ASSERT_EQ(styles.GetCount(), 6);
    // Position 0 is the Body of size 10; the later Body of size 20 is not chosen.
    EXPECT_EQ(styles["Title"_id]->GetParent(), styles.GetValue(0));
    EXPECT_EQ(GetTextSize(styles["Title"_id]), 10);
    EXPECT_EQ(styles["Early"_id]->GetParent(), DefaultStyle::Instance());
    EXPECT_EQ(styles["Caption"_id]->GetParent(), styles.GetValue(0));
}

TEST(StyleSheet, PrefersTheFileOfTheLocale)
{
    const test::DeviceRoot root;
    const test::TraceCapture traces;
    const String path = String::FromUtf8(root.Write("style.xml", SheetWithTitle(1)));
    root.Write("style.en.xml", SheetWithTitle(2));

    const Ref<StyleSheet> sheet = new StyleSheet;
    // The path names style.xml, yet the size 2 shows that style.en.xml was read in its place. This
    // needs the test to run under an English locale.
    ASSERT_TRUE(sheet->ParseDocument(path));
    EXPECT_EQ(GetTextSize(GetStyles(sheet).GetValue(0)), 2);
    EXPECT_FALSE(sheet->ParseDocument(String::FromUtf8(root.GetPath("none.xml"))));
    EXPECT_TRUE(traces.Contains("has failed to load XML file"));
}

TEST(StyleSelector, LaterSheetsReplaceStylesInPlace)
{
    StyleSelector selector;
    List<Ref<Style>> styles = {DefaultStyle::Instance()};
    // With no sheets the call returns false and leaves the list as it was, and Select falls back
    // on the default style.
    EXPECT_FALSE(selector.GetStyles(styles));
    EXPECT_FALSE(selector.GetStyles(styles, Style::Text));
    EXPECT_EQ(styles.GetCount(), 1u);
    EXPECT_EQ(selector.Select("Title"_id)->GetName(), u"RootStyle");

    selector.InsertStyleSheet(
        Parse("<resources version='2'><text name='Title'/><coloroverlay name='Tint'/></resources>"));
    selector.InsertStyleSheet(Parse(SheetWithTitle(32)));
    // The version is that of the sheet inserted last, not the highest.
    EXPECT_EQ(selector.GetVersion(), u"1");
    EXPECT_EQ(GetTextSize(selector.Select("Title"_id)), 32);

    ASSERT_TRUE(selector.GetStyles(styles));
    // Title keeps its first position although its style was replaced. The list is overwritten, not
    // appended to: the default style it held is gone.
    EXPECT_EQ(styles, (List<Ref<Style>>{selector.Select("Title"_id), selector.Select("Tint"_id)}));
    ASSERT_TRUE(selector.GetStyles(styles, Style::ColorOverlay));
    EXPECT_EQ(styles, (List<Ref<Style>>{selector.Select("Tint"_id)}));

    // Within one sheet too, a later style of a name takes the place of the earlier one.
    const Ref<StyleSheet> twice =
        Parse("<resources version='1'><text name='Tint'><textSize>5</textSize></text>"
              "<text name='Tint'><textSize>6</textSize></text><text name='New'/></resources>");
    selector.InsertStyleSheet(twice);
    ASSERT_TRUE(selector.GetStyles(styles));
    // Title stays from the previous sheet, the second Tint takes over the old slot, and New goes
    // to the end.
    EXPECT_EQ(styles, (List<Ref<Style>>{selector.Select("Title"_id), GetStyles(twice).GetValue(1),
                                        GetStyles(twice).GetValue(2)}));
}

using PackageStyles = test::JavaTest;

TEST_F(PackageStyles, AreReadOnceEnabledAndTriedAgainAfterAFailure)
{
    const test::DeviceRoot root;
    const test::TraceCapture traces;
    StyleSelector& selector = *StyleSelector::Instance();
    // While disabled, initialising succeeds without reading anything.
    EXPECT_TRUE(selector.Initialize());

    selector.SetEnabled(true);
    EXPECT_FALSE(selector.Initialize());
    EXPECT_TRUE(traces.Contains("m_javacontext not exist"));

    const test::JavaContext context = test::MakeContext(root.GetPath("application"));
    selector.SetJavaContext(context);
    // Select itself attempts the loading. The package is not installed yet, so this fails and the
    // default size 64 comes back.
    EXPECT_EQ(GetTextSize(selector.Select("Title"_id)), 64);
    EXPECT_TRUE(traces.Contains("Initialize(/system/app/lumora.apk) fail"));

    root.Write("package/stylesheet/style.xml", SheetWithTitle(32));
    test::InstallPackage("/system/app/lumora.apk", root.GetPath("package"));
    // The earlier failure was not remembered, so this lookup tries again and finds the sheet.
    EXPECT_EQ(GetTextSize(selector.Select("Title"_id)), 32);

    root.Write("package/stylesheet/style.xml", SheetWithTitle(1));
    // After a success the file is not read again, so the rewritten size 1 goes unnoticed.
    EXPECT_EQ(GetTextSize(selector.Select("Title"_id)), 32);
}

} // namespace
} // namespace lumora::zandel
