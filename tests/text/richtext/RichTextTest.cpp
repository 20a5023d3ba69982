/*
 * Builds small rich-text trees from nested helper calls and checks what the library makes of them:
 * merged attributes, a normalised tree, a verdict on equality or a list of layout runs. Normalised
 * trees are compared through their XML and plain text, so a wrong merge shows up as readable
 * markup. Layout expectations name concrete font faces and therefore need the font fixture.
 */
#include "support/MathAssertions.h"
#include "text/FontFixture.h"

#include <lumora/text/richtext/RichText.h>
#include <lumora/text/richtext/RichTextLayoutRuns.h>

namespace lumora::zandel {
namespace {

using namespace test;
using NodeRef = IRichTextNode::NodeRef;
using RichTextTest = WithFonts<EngineTest>;

// Arguments run font name, height, colour, bold, italic. An empty name, a zero height and
// Color::None mean "not set", so Embed keeps the outer value for them.
const RichTextVisualAttributes Plain, Bold({}, 0.0f, Color::None, true), Italic({}, 0.0f, Color::None, false, true);

NodeRef Str(const char16_t* text)
{
    return new RichTextString(text);
}

NodeRef Span(const RichTextVisualAttributes& attributes, const NodeRef& child)
{
    return new RichTextSpan(attributes, child);
}

NodeRef Seq(std::initializer_list<NodeRef> children)
{
    return new RichTextSequence(children);
}

NodeRef Link(const char16_t* target, const NodeRef& child)
{
    Map<String, String> tags;
    tags.Add(RichTextTags::UrlTagName, target);
    return new RichTextTags(tags, child);
}

NodeRef Image(uint32_t pixel)
{
    return new RichTextImage(Texture::CreateTexture(1, 1, TextureFormat::Rgba8888, &pixel, 4),
                             RichTextImageVerticalAlignment::Bottom);
}

TEST(RichTextVisualAttributes, EmbedLaysTheInnerOverTheOuter)
{
    const RichTextVisualAttributes outer(u"Outer", 10.0f, {0, 0, 1, 0.5f}, true);
    // The inner colour is composited over the outer: alpha is 0.5 + 0.5 * 0.5 = 0.75, red 0.5 /
    // 0.75 = 2/3, blue 0.25 / 0.75 = 1/3. Flags add up, so the inner false does not clear the
    // outer bold.
    const auto both = RichTextVisualAttributes::Embed(outer, {{}, 20.0f, {1, 0, 0, 0.5f}, false, false, true});
    EXPECT_EQ(FontIdAttributes(both), FontIdAttributes(u"Outer", 20.0f, true, false, true));
    EXPECT_TRUE(IsNear(both.color, {2.0f / 3, 0, 1.0f / 3, 0.75f}));
    EXPECT_EQ(RichTextVisualAttributes::Embed(outer, Plain), outer);
    EXPECT_EQ(RichTextVisualAttributes::Embed(Plain, Bold), Bold);
}

TEST_F(RichTextTest, NormalisingGivesTheSmallestTree)
{
    // In order: empties and nulls vanish and neighbouring strings join; equal adjacent spans
    // merge; a repeated attribute is dropped; nested spans fuse; tags outlive their emptied child.
    const std::pair<NodeRef, String> cases[] = {
        {Seq({Str(u"a"), Str(u""), nullptr, Seq({Span(Plain, Str(u"b")), Image(1)})}), u"ab<image/>"},
        {Seq({Span(Bold, Str(u"a")), Span(Bold, Str(u"b")), Span(Italic, Str(u"c"))}),
         u"<span bold=\"true\">ab</span><span italic=\"true\">c</span>"},
        {Span(Bold, Seq({Str(u"a"), Span(Bold, Str(u"b"))})), u"<span bold=\"true\">ab</span>"},
        {Span(Bold, Span(Italic, Str(u"a"))), u"<span bold=\"true\" italic=\"true\">a</span>"},
        {Link(u"x", Span(Bold, Str(u""))), u"<tags \"URL\"=\"x\"/>"},
    };
    for (const auto& [tree, xml] : cases) {
        const NodeRef normal = tree->NormalizeInner(Plain);
        EXPECT_EQ(normal->ToXML(), xml);
        EXPECT_EQ(normal->GetPlainText(), tree->GetPlainText());
    }

    const NodeRef minimal = Link(u"x", Span(Bold, Str(u"a")));
    EXPECT_EQ(minimal->NormalizeInner(Plain), minimal);
    // A tree with nothing left normalises to a null reference, which callers must expect.
    EXPECT_FALSE(Seq({Span(Bold, nullptr)})->NormalizeInner(Plain));
    EXPECT_EQ(Span({u"<F>", 2.0f, Color::Black}, nullptr)->ToXML(),
              u"<span font=\"<F>\" height=\"2.000000\" color=\"0.000000, 0.000000, 0.000000, 1.000000\"/>");
}

TEST_F(RichTextTest, TreesAreEqualOnlyWhenAllOfThemIs)
{
    // Zero builds the baseline; 1 to 4 each alter one part: link target, attributes, text or
    // pixel.
    const auto make = [](int changed) {
        return Seq(
            {Link(changed == 1 ? u"x" : u"y", Span(changed == 2 ? Bold : Italic, Str(changed == 3 ? u"a" : u"b"))),
             Image(changed == 4)});
    };
    for (int changed = 0; changed <= 4; ++changed)
        EXPECT_EQ(make(0)->IsEqual(make(changed).Get()), changed == 0) << changed;

    // Without a child, a span does not even equal itself.
    const NodeRef childless = Span(Bold, nullptr);
    EXPECT_FALSE(childless->IsEqual(childless.Get()));

    List<NodeRef> strings;
    // The tree is a temporary, so the references in the list keep the found string alive.
    make(3)->GetItemsInternal(strings, RichTextNodeType::String);
    ASSERT_EQ(strings.GetCount(), 1u);
    EXPECT_EQ(strings[0]->GetPlainText(), u"a");
}

TEST_F(RichTextTest, RunsChangeWithFontColourAndImages)
{
    const Color red(1, 0, 0, 1);
    const Ref<RichTextLayoutRuns> layout =
        Span({u"DejaVu Sans", 20.0f, Color::None},
             Seq({Str(u"a字"), Str(u"bกก\t"), Image(0), Span({{}, 0.0f, red}, Str(u"c")), Str(u"d")}))
            ->GetLayoutRuns();
    // The ideograph becomes U+25A1 and the image occupies one U+FFFC, so run offsets still count
    // characters of this text.
    EXPECT_EQ(layout->text, u"a\u25A1bกก\t\uFFFCcd");

    std::vector<std::string> runs;
    for (const RichTextLayoutRuns::Run& run : layout->runs)
        runs.push_back(std::to_string(run.start) + '+' + std::to_string(run.length) +
                       (run.font ? ToStdString(run.font->FaceName.GetValue()) : ""));
    // Strings "a字" and "b" share run 0+3 although they are separate nodes. Tab and image runs
    // carry no font, and "c" and "d" are split by colour alone.
    ASSERT_EQ(runs, (std::vector<std::string>{"0+3DejaVu Sans", "3+2DroidSansThai", "5+1", "6+1", "7+1DejaVu Sans",
                                              "8+1DejaVu Sans"}));
    EXPECT_EQ(layout->runs[3].imageOffset, -layout->runs[0].font->GetDescent());
    EXPECT_EQ(layout->runs[4].color, red);
    // An unset colour ends up as black in the run.
    EXPECT_EQ(layout->runs[5].color, Color::Black);
}

} // namespace
} // namespace lumora::zandel
