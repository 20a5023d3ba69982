/*
 * Draws text nodes into a 120 × 64 surface and checks the picture, which holds one letter per
 * pixel. A test sets up the shared text node, calls Show, and reads the result through At and
 * Find. These two see the picture of the last Show, so a change to the node counts only after
 * another one.
 */
#include "support/PictureTest.h"

#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/node/Text.h>
#include <lumora/text/node/TextLayoutWorker.h>

#include <filesystem>

namespace lumora::test {
namespace {

/// White DejaVu Sans of 32 pixels from the build's device root, with its pen at (10, 40).
class TextPictureTest : public PictureTest {
protected:
    static constexpr int Width = 120, Height = 64, Left = 10, Baseline = 40;

    void SetUp() override
    {
        std::filesystem::create_directory_symlink(BUILD_DEVICE_ROOT "/system", root.GetPath("system"));
        PictureTest::SetUp();
        text = &Create<Text>(*scene);
        text->InitializeMaterials();
        text->Position = Vector3(float(Left), float(Baseline), 0.0f);
        text->Color = Color::White;
        UseFont({u"DejaVu Sans", 32.0f});
    }

    void TearDown() override { ShutdownThreads(); }

    void UseFont(const FontIdAttributes& attributes)
    {
        text->FontID = LibraryManager::Instance()->GetCurrentFontLibrary()->FindFont(attributes)->GetID();
    }

    void Show()
    {
        // Finished layouts are taken over first, then the glyphs are processed, and the drawing
        // comes last, since it needs both.
        TextLayoutWorker::Instance().WaitForPendingLayouts();
        TextLayoutWorker::Instance().Process_RenderThread();
        GlyphCache::ProcessAll_RenderThread();
        picture = Draw(Width, Height);
    }

    // A row takes one character more than it has pixels: (0, 1) is at index 121.
    char At(int x, int y) const { return picture[y * (Width + 1) + x]; }

    /// The box around the pixels that have one of the letters.
    RectangleT<int> Find(std::string_view letters) const
    {
        // The box starts inside out, so the first hit sets all its edges; without a hit it stays
        // so. Right and bottom are exclusive: a lone pixel at (10, 39) gives (10, 39, 11, 40).
        RectangleT<int> box(Width, Height, 0, 0);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                if (letters.find(At(x, y)) != letters.npos)
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), y + 1};
            }
        }
        return box;
    }

    Text* text = nullptr;
    std::string picture;
};

TEST_F(TextPictureTest, GlyphsShowTheirBitmapsOnTheBaseline)
{
    text->String = u"F";
    Show();
    const Glyph& glyph = *text->GetGlyphInstances()[0].glyph;
    std::vector<unsigned char> bitmap(glyph.width * glyph.height);
    glyph.CopyOutContent(bitmap.data(), glyph.width);
    ASSERT_EQ(Find("W").bottom, Baseline);

    const std::vector<Rgba> pixels = GetPixels(*ReadBack());
    for (int i = 0; i < glyph.width * glyph.height; ++i) {
        // The origin's y counts upwards from the baseline, so it is subtracted. In a glyph 16
        // wide, i = 35 is column 3 of row 2.
        const int x = Left + glyph.origin.x + i % glyph.width, y = Baseline - glyph.origin.y + i / glyph.width;
        // GL blends in its own fixed point, which may round a step away.
        ASSERT_NEAR(pixels[y * Width + x][0], bitmap[i], 1) << x << ", " << y;
    }

    // Show draws what the scene holds, so the clone has to give the same picture alone.
    const Ref<Node> clone = text->Clone();
    const std::string original = picture;
    scene->DetachAll();
    scene->Attach(clone.Get());
    Show();
    EXPECT_EQ(picture, original);
}

TEST_F(TextPictureTest, TheDeviceRootHasFallbacksForArabicAndHebrew)
{
    UseFont({u"Noto Sans", 32.0f});
    text->String = u"a\u0633\u05D0";
    Show();
    std::string files;
    for (const GlyphBatch& batch : text->GetGlyphBatches())
        files += Utf8String(batch.font->GetFontFileName()).GetView();
    for (const char* file : {"NotoSans-Regular.ttf", "NotoNaskhArabic-Regular.ttf", "NotoSansHebrew-Regular.ttf"})
        EXPECT_NE(files.find(file), files.npos) << files;
}

TEST_F(TextPictureTest, LinesRunUnderAndThroughTheTextAndImagesStandOnTheBaseline)
{
    const auto space = [](const Color& color, bool underline) {
        return new RichTextSpan({{}, 0.0f, color, false, false, underline, !underline}, new RichTextString(u"..."));
    };
    text->SetContent(
        new RichTextSequence({new RichTextImage(Paint("BBB BBC"), RichTextImageVerticalAlignment::Baseline),
                              space(Red, true), space(Green, false)}));
    Show();
    // The image is 3 wide and 2 high, so it fills rows 38 and 39; the C in its last corner shows
    // that it is not flipped.
    EXPECT_EQ(Find("BC"), RectangleT(Left, Baseline - 2, Left + 3, Baseline));
    EXPECT_EQ(At(Left + 2, Baseline - 1), 'C');

    // A full stop advances by 10 pixels and is 4 high.
    const RectangleT<int> under = Find("R"), through = Find("G");
    EXPECT_GT(under.bottom, Baseline);
    // The stops end 4 rows above the baseline, so a box that starts higher must hold the line
    // itself.
    EXPECT_LT(through.top, Baseline - 5);
    // Three stops make 30 pixels: the first span covers x from 13 to 42, the second from 43 to 72,
    // without gaps.
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(At(Left + 3 + x, under.bottom - 1), 'R') << x;
        EXPECT_EQ(At(Left + 33 + x, through.top), 'G') << x;
    }
}

TEST_F(TextPictureTest, ShadowsFallAgainstTheirDirection)
{
    text->Shadow = true;
    text->ShadowColor = Red;
    // The offset is the negated direction times the distance, without normalising: 1 × 40 = 40 and
    // 0.25 × 40 = 10.
    text->ShadowDirection = Vector2(-1.0f, -0.25f);
    text->ShadowDistance = 40.0f;
    text->String = u"I";
    Show();
    const RectangleT<int> face = Find("W"), hard = Find("R");
    EXPECT_EQ(hard, RectangleT(face.left + 40, face.top + 10, face.right + 40, face.bottom + 10));
    EXPECT_EQ(At(hard.left - 2, Baseline), '.');

    text->ShadowSoftness = 4.0f;
    text->ShadowOpacity = 128.0f;
    text->String = u"I ";
    Show();
    const RectangleT<int> core = Find("r");
    // The sums of opposite edges are twice the centre, so a difference of 2 allows one pixel.
    EXPECT_NEAR(core.left + core.right, hard.left + hard.right, 2);
    EXPECT_NEAR(core.top + core.bottom, hard.top + hard.bottom, 2);
    EXPECT_EQ(At(hard.left - 2, Baseline), '?');
}

TEST_F(TextPictureTest, TheBackgroundLiesBehindTheGlyphsAndItsMargin)
{
    const Ref<NinePatchSprite> background = &AddImage<NinePatchSprite>({}, Paint("BB BB"));
    // The reference keeps the sprite while it moves from the scene to the text.
    scene->Detach(background.Get());
    background->ContentMargin = Rectangle(1.0f, 2.0f, 3.0f, 4.0f);
    text->SetBackgroundSprite(background);
    text->String = u"H";
    Show();

    const RectangleT<int> ink = Find("W?");
    EXPECT_EQ(Find("B"), RectangleT(ink.left - 1, ink.top - 2, ink.right + 3, ink.bottom + 4));
}

} // namespace
} // namespace lumora::test
