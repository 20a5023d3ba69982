/*
 * Lays out short texts with LayoutICU and reads the result back as a string, so that a test can
 * compare what is shown with what it expects. A test sets the shared parameters first; Lay then
 * wraps the content in a span, runs the layout and keeps it in the fixture. Read and Pen turn its
 * glyphs back into characters and pen positions.
 */
#include "support/TraceCapture.h"
#include "text/FontFixture.h"

#include <lumora/text/glyphs/GlyphAtlas.h>
#include <lumora/text/layout/LayoutICU.h>
#include <lumora/text/richtext/RichText.h>

namespace lumora::zandel {
namespace {

using namespace test;

class LayoutTest : public WithFonts<EngineTest> {
protected:
    /// DejaVu Sans at 32 pixels.
    static constexpr float LineHeight = 37;

    LayoutTest()
    {
        parameters.multiline = true;
        parameters.mainFontFaceName = u"DejaVu Sans";
    }

    // The result belongs to the fixture and is replaced by the next call, so a reference to it
    // must not be used after that.
    const ListGlyphLayout& Lay(const IRichTextNode::NodeRef& content, const char16_t* face = u"DejaVu Sans")
    {
        m_layout = new ListGlyphLayout;
        const Ref span = MakeRef<RichTextSpan>(RichTextVisualAttributes(face, 32.0f, Color::White), content);
        EXPECT_TRUE(LayoutICU::Layout(*m_layout, span->GetLayoutRuns(), parameters));
        return *m_layout;
    }

    const ListGlyphLayout& Lay(const char16_t* text, const char16_t* face = u"DejaVu Sans")
    {
        return Lay(new RichTextString(text), face);
    }

    // Takes the glyph's bearing off its position. The origin counts upwards and positions count
    // downwards: a glyph with origin (2, 17) at (12, 20) has its pen at (10, 37).
    static Vector2 Pen(const GlyphInstance& instance)
    {
        return instance.position - Vector2(instance.glyph->origin.x, -instance.glyph->origin.y);
    }

    /// What a layout shows, from left to right, as the characters that have those glyphs; "|" starts a line.
    static std::u32string Read(const ListGlyphLayout& layout, const ReferenceFace& face)
    {
        std::u32string text;
        float baseline = layout.glyphs.IsEmpty() ? 0 : float(Pen(layout.glyphs[0]).y);
        for (const GlyphInstance& instance : layout.glyphs) {
            // Half a line of tolerance keeps raised or lowered marks from counting as a new line.
            if (Pen(instance).y > baseline + LineHeight / 2) {
                baseline = Pen(instance).y;
                text += '|';
            }
            char32_t character = ' ';
            // Finds the lowest character that has this glyph in the face, which is the one a test
            // must expect where several share it.
            while (character < 0x20000 &&
                   face.GetIndex(character) != static_cast<const FontGlyph&>(*instance.glyph).GetIndex())
                ++character;
            text += character;
        }
        return text;
    }

    std::u32string Show(const char16_t* text) { return Read(Lay(text), dejaVu); }

    float WidthOf(const char16_t* text)
    {
        // A width of 0 sets no limit. It stays set afterwards, so a test that wants a limit
        // assigns one after the call.
        parameters.width = 0.0f;
        return Lay(text).extents.width;
    }

    const ReferenceFace dejaVu{DejaVuSansFile};
    LayoutParameters parameters;

private:
    Ref<ListGlyphLayout> m_layout;
};

TEST_F(LayoutTest, AHeapOfMarksIsShapedInPiecesWithoutLosingOne)
{
    const std::u16string heap = u'q' + std::u16string(1000, u'\u0301') + u'q';
    EXPECT_EQ(Lay(heap.c_str()).glyphs.GetCount(), heap.size());
}

TEST_F(LayoutTest, KerningGoesByTheFacesOwnUnitsAndThereAreNoLigatures)
{
    EXPECT_NEAR(Pen(Lay(u"AV").glyphs[1]).x, 19.95f, 0.02f);
    EXPECT_NEAR(Pen(Lay(u"AV", u"Noto Sans").glyphs[1]).x, 18.72f, 0.02f);
    EXPECT_EQ(Show(u"fi\u200De\u0301"), U"fi\u00E9");

    const ListGlyphLayout& accented = Lay(u"X\u0301", u"Noto Sans");
    EXPECT_NEAR(Pen(accented.glyphs[1]).y - Pen(accented.glyphs[0]).y, -5.70f, 0.02f);
}

TEST_F(LayoutTest, ArabicJoins)
{
    const ReferenceFace naskh(NotoNaskhArabicFile);
    // Lam and alef share one glyph, so four letters give three; substr leaves out the leftmost
    // one.
    EXPECT_EQ(Read(Lay(u"سلام", u"DroidNaskh"), naskh).substr(1), U"\uFEFC\uFEB3");
    EXPECT_EQ(Lay(u"سلام", u"DroidNaskh").glyphs.GetCount(), 3u);
    EXPECT_EQ(Show(u"بَيت لا"), U"\uFEFB \uFE96\uFEF4\u064E\uFE91");
}

TEST_F(LayoutTest, DirectionsMixWithinEachLine)
{
    EXPECT_EQ(Show(u"ab אב 12 ג cd"), U"ab ג 12 בא cd");
    EXPECT_EQ(Show(u"א(ב) cd"), U"cd (ב)א");
    EXPECT_EQ(Show(u"a\u2029אב").size(), 4u);

    // One pixel too narrow for both words. The space that ends the first line lands at its left,
    // as the line runs from right to left.
    parameters.width = WidthOf(u"אבג דהו") - 1;
    EXPECT_EQ(Show(u"אבג דהו"), U" גבא|והד");
}

TEST_F(LayoutTest, LinesBreakAtWordsAndSplitAWordThatIsTooWide)
{
    parameters.width = WidthOf(u"nnn nn");
    // Spaces at a break hang over the edge and stay on their line, without adding to its width.
    EXPECT_EQ(Show(u"nnn nn   nn nnnn"), U"nnn nn   |nn |nnnn");
    EXPECT_EQ(Lay(u"nnn nn   nn nnnn").extents, Size(parameters.width, 3 * LineHeight));
    EXPECT_EQ(Show(u"n nnnnnnn"), U"n |nnnnn|nn");

    // Narrower than the characters shown, yet each line still takes one, and neither the surrogate
    // pair nor the letter with its mark is split.
    parameters.width = 1.0f;
    EXPECT_EQ(Show(u"n\U0001F600 x\u0301n"), U"n|\U0001F600 |x\u0301|n");
}

TEST_F(LayoutTest, TrailingSpaceCountsNeitherInTheWidthNorInTheAlignment)
{
    const float width = dejaVu.GetAdvance(U'\U0001F600') + dejaVu.GetAdvance('l');
    EXPECT_EQ(WidthOf(u"\U0001F600l  "), width);
    parameters.horizontalAlignment = TextHorizontalAlignment::Right;
    EXPECT_EQ(Pen(Lay(u"\U0001F600l  ").glyphs[0]), Vector2(-width, LineHeight));
    parameters.horizontalAlignment = TextHorizontalAlignment::Center;
    EXPECT_EQ(Pen(Lay(u"\U0001F600l  ").glyphs[0]).x, std::ceil(-width / 2));
}

TEST_F(LayoutTest, EveryBreakEndsAParagraph)
{
    // The line feed and the carriage return each end a line, as they are no pair in this order,
    // and the last break adds no empty line after it.
    EXPECT_EQ(Lay(u"a\n\rb\n").extents.height, 3 * LineHeight);
    EXPECT_EQ(Pen(Lay(u"\na").glyphs[0]).y, 2 * LineHeight);
    // This font has a glyph for the break, so one run goes on across it.
    EXPECT_EQ(Lay(u"a\rb", u"Noto Sans").glyphs.GetCount(), 2u);

    TraceCapture traces;
    // The tab at offset 3 has no font, which costs its whole paragraph, b and c included.
    EXPECT_EQ(Show(u"a\nb\tc\nd"), U"a|d");
    EXPECT_TRUE(traces.Contains("Failed to get font for run 3 - 4 (\t); codepoints follow:\n"));
}

TEST_F(LayoutTest, TheLastLineIsTruncatedByItsMode)
{
    parameters.multiline = false;
    parameters.width = WidthOf(u"Hello wor") + 1;
    const std::pair<TextTruncation::Enum, std::u32string> cases[] = {
        {TextTruncation::Cut, U"Hello wor"},
        {TextTruncation::Ellipsis, U"Hello wo…"},
        {TextTruncation::WholeWords, U"Hello"},
        {TextTruncation::WholeWordsAndEllipsis, U"Hello…"}};
    for (const auto& [mode, shown] : cases) {
        parameters.ellipsis = mode;
        EXPECT_EQ(Show(u"Hello world and more\ngone"), shown);
    }
    // Still in the last mode of the table: when not even the first word fits, the ellipsis stands
    // alone.
    EXPECT_EQ(Show(u"Incomprehensible"), U"…");
    parameters.width = 1.0f;
    EXPECT_EQ(Show(u"Hello"), U"…");
}

TEST_F(LayoutTest, LinesAreLimitedByCountOrHeight)
{
    parameters.width = WidthOf(u"nn nn") - 1;
    // 110 pixels hold two lines of 37 but not three. The last line that is allowed takes the rest
    // of its paragraph and is cut, not wrapped. At 30 pixels a line, three fit.
    parameters.height = 3 * LineHeight - 1;
    EXPECT_EQ(Show(u"nn nn nn\nnn"), U"nn |nn n");
    parameters.lineHeight = 30.0f;
    EXPECT_EQ(Show(u"nn nn nn\nnn"), U"nn |nn |nn");

    parameters.lineLimitMode = LineLimitMode::LineCount;
    parameters.maxLineCount = 2;
    parameters.lineHeightMode = LineHeightMode::Factor;
    // Two lines of 1.5 * 37 = 55.5 make 111. That exceeds the height of 110 still set, which no
    // longer counts in this mode.
    parameters.lineHeightFactor = 1.5f;
    EXPECT_EQ(Lay(u"nn nn nn").extents.height, 3 * LineHeight);
}

TEST_F(LayoutTest, OnlyATruncatedLineFades)
{
    parameters.multiline = false;
    parameters.width = WidthOf(u"nn");
    parameters.fadingEdgeStrength = 0.75f;
    const auto faded = [&](TextFading::Enum edge, const char16_t* text) {
        parameters.fadingDirection = edge;
        // Four letters for each glyph, in the order of its corners: leading top, leading bottom,
        // trailing top, trailing bottom. A faded corner has alpha 1 - 0.75 = 0.25.
        std::string corners;
        for (const GlyphInstance& instance : Lay(text).glyphs) {
            for (const Color& color : instance.colors)
                corners += color.alpha == 0.25f ? 'f' : '.';
        }
        return corners;
    };
    EXPECT_EQ(faded(TextFading::Left, u"nnn"), "ff......");
    EXPECT_EQ(faded(TextFading::Right, u"nnn"), "......ff");
    EXPECT_EQ(faded(TextFading::Top, u"nnn"), "f.f.f.f.");
    EXPECT_EQ(faded(TextFading::Bottom, u"nnn"), ".f.f.f.f");
    EXPECT_EQ(faded(TextFading::Bottom, u"nn"), "........");
}

TEST_F(LayoutTest, FallbackFontsKeepTheMainLineHeightAndImagesRaiseIt)
{
    EXPECT_EQ(Lay(u"ก").extents.height, LineHeight);

    const Ref<Texture> image = Texture::CreateTexture(40, 50, TextureFormat::Alpha8, nullptr, 0);
    parameters.lineHeight = 10.0f;
    const ListGlyphLayout& layout = Lay(new RichTextSequence(
        {new RichTextImage(image, RichTextImageVerticalAlignment::Bottom), new RichTextString(u"n")}));
    const float descent = layout.glyphs[1].font->GetDescent();
    EXPECT_EQ(layout.extents.height, 50 + descent);
    EXPECT_EQ(layout.glyphs[0].glyph->GetBatchKey(), image.Get());
    EXPECT_EQ(layout.glyphs[0].position, Vector2(0, 2 * descent));
    EXPECT_EQ(Pen(layout.glyphs[1]).x, 40.0f);
}

} // namespace
} // namespace lumora::zandel
