/*
 * Tests the text node together with the worker that lays it out on another thread. Changing a
 * property asks for a layout; the worker computes it and asks the host to redraw, and the node
 * gets its glyphs when the render thread calls Process_RenderThread. Settle runs that path to its
 * end, and Show does so for a new string. The later tests run changes, saving, clearing and
 * restarts against the layout thread, with hosts that block or misbehave on it.
 */
#include "support/AllocationCounter.h"
#include "support/ContentBytes.h"
#include "support/MathAssertions.h"
#include "support/RecordingDevice.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"
#include "text/FontFixture.h"

#include <lumora/foundation/core/AddressKey.h>
#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/text/fonts/BitmapFont.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/node/Text.h>
#include <lumora/text/node/TextLayoutWorker.h>
#include <lumora/text/styles/StyleSelector.h>
#include <lumora/text/styles/StyleSheet.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lumora::zandel {
namespace {

using namespace test;

class TextTest : public WithFonts<HostedEngineTest> {
protected:
    /// DejaVu Sans at 32 pixels.
    static constexpr float LineHeight = 37;

    TextTest()
    {
        LibraryManager::Instance()->GetCurrentMaterialLibrary()->InitializeDefaultMaterials();
        text->InitializeMaterials();
        text->FontID = font->GetID();
        text->LayoutSizeChanged.Subscribe(this, &TextTest::OnLayout);
    }

    // Stops the threads while the fields still exist, as those are destroyed after this body.
    ~TextTest() override { ShutdownThreads(); }

    void OnLayout(const Size&)
    {
        // Counted before the hook runs, so the hook sees a count that includes the layout it is
        // called for.
        ++layouts;
        if (onLayout)
            onLayout();
    }

    /// Applies all that is pending, and answers how many layouts that gave `text`.
    int Settle()
    {
        // Finished results wait until the render thread takes them, so the second call applies
        // what the first has waited for. The count starts again from 0 each time.
        worker.WaitForPendingLayouts();
        worker.Process_RenderThread();
        return std::exchange(layouts, 0);
    }

    void Show(const String& string)
    {
        // Setting an equal string asks for nothing, so it is emptied first to force a new layout.
        text->String = u"";
        text->String = string;
        Settle();
    }

    // Undoes the glyph's bearing to get the baseline of the first line. The layout must hold at
    // least one glyph.
    float GetBaseline() const
    {
        const GlyphInstance& first = text->GetGlyphInstances()[0];
        return first.position.y + first.glyph->origin.y;
    }

    Ref<Text> SaveAndLoad()
    {
        const String path = String::FromUtf8(root.GetPath("text.zdl"));
        Serializer writer;
        EXPECT_TRUE(writer.PushTag("Root"_id) && text->Save(writer) && writer.PopTag() && writer.Save(path, false, 0));

        const Ref reader = MakeRef<Deserializer>();
        EXPECT_TRUE(reader->Load(path) && reader->PushNode("Node"_id));
        const uint32_t depth = reader->GetDepth();
        const Ref loaded = MakeRef<Text>();
        // Whether or not the load succeeds, it must leave the reader as deep in the file as it
        // found it. A failed load is answered with null.
        const bool whole = loaded->Load(*reader);
        EXPECT_EQ(reader->GetDepth(), depth);
        return whole ? loaded : nullptr;
    }

    void AddBackground()
    {
        const Ref sprite = MakeRef<NinePatchSprite>();
        sprite->MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
        sprite->SetTexture(Texture::CreateTexture(10, 10, TextureFormat::Rgba8888, nullptr, 0));
        sprite->ContentMargin = Rectangle(1, 2, 3, 4);
        text->SetBackgroundSprite(sprite);
        text->EnableBackGround = true;
    }

    TextLayoutWorker& worker = TextLayoutWorker::Instance();
    const Ref<Font> font = Fonts()->FindFont({u"DejaVu Sans", 32.0f});
    Ref<Text> text = new Text;
    int layouts = 0;
    std::function<void()> onLayout;
};

TEST_F(TextTest, AStringBecomesGlyphsOnlyWhenTheHostTakesTheResult)
{
    text->String = u"Hi";
    worker.WaitForPendingLayouts();
    // The finished layout asks the host for one redraw, but the text has no glyphs until the
    // render thread takes the result.
    EXPECT_EQ(host.redrawRequests, 1);
    EXPECT_TRUE(text->GetGlyphInstances().IsEmpty());

    EXPECT_EQ(Settle(), 1);
    const ReferenceFace face(DejaVuSansFile);
    EXPECT_EQ(text->GetLayoutExtents(), Size(face.GetAdvance('H') + face.GetAdvance('i'), LineHeight));
    // The rectangle bounds the ink: the H begins it on the left, and the dot of the i reaches
    // highest.
    EXPECT_EQ(text->GetRenderRect().left, face.Render('H').bitmap_left);
    EXPECT_EQ(text->GetRenderRect().top, -face.Render('i').bitmap_top);
    EXPECT_EQ(text->GetGlyphBatches().GetCount(), 1u);
}

TEST_F(TextTest, AnUpdateIsLaidOutWithAllThatItsControllersSet)
{
    /// Lets the layout thread catch up first, as it may at any time.
    struct SlowController : Controller<String> {
        explicit SlowController(const String& next) : next(next) {}
        void Emit(MemoryTracer*) override {}
        bool Evaluate(const RealFloat&, const RealFloat&, String& value) override
        {
            // If the first value alone asked for a layout, the worker would finish it here, before
            // the other value is set.
            TextLayoutWorker::Instance().WaitForPendingLayouts();
            value = next;
            return true;
        }

        String next;
    };
    text->FontID = u"unknown";
    text->String.AddController(new SlowController(u"ab"));
    text->FontID.AddController(new SlowController(font->GetID()));

    RecordingDevice device;
    text->Update(device, 0.0f, 0.0f, false);
    EXPECT_EQ(Settle(), 1);
    EXPECT_EQ(text->GetGlyphInstances().GetCount(), 2u);
}

TEST_F(TextTest, OnlySomeChangesAskForALayoutAndABurstGivesOne)
{
    Show(u"a");
    // An equal string is no change, and no layout comes while the font is unknown, whatever else
    // is set.
    text->String = u"a";
    text->FontID = u"unknown";
    text->Multiline = true;
    EXPECT_EQ(Settle(), 0);
    EXPECT_EQ(text->GetBaseFontSize(), 0.0f);

    text->FontID = font->GetID();
    // While updates are suspended the new size asks for nothing; resuming makes up for it with one
    // layout.
    text->SuspendStringUpdate();
    text->Size = Size(50, 50);
    EXPECT_EQ(Settle(), 0);
    text->ResumeStringUpdate();
    EXPECT_EQ(Settle(), 1);

    // Ten changes before the host takes a result come to one layout, which has the last colour.
    for (int step = 1; step <= 10; ++step)
        text->Color = Color(step / 10.0f, 0, 0, 1);
    EXPECT_EQ(Settle(), 1);
    EXPECT_EQ(text->GetGlyphInstances()[0].colors[3], Color(1, 0, 0, 1));

    host.secondContext = true;
    text->String = u"ignored";
    host.secondContext = false;
    EXPECT_EQ(Settle(), 0);
}

TEST_F(TextTest, AChangeBeforeTheFirstReferenceIsLaidOutAfterTheNextUpdate)
{
    // Nothing holds a reference while the font and the string are set. The first Ref is taken
    // below, and the update after it brings the layout.
    Text* unheld = new Text;
    unheld->FontID = font->GetID();
    unheld->String = u"early";
    const Ref<Text> held = unheld;

    GraphicsDevice device;
    held->Update(device, 0.1f);
    Settle();
    EXPECT_EQ(held->GetGlyphInstances().GetCount(), 5u);
}

TEST_F(TextTest, TexturesAreFoundInTheFontsOfTheLatestLayout)
{
    const auto findsItsAtlas = [this] {
        GlyphCache::ProcessAll_RenderThread();
        const Texture* atlas = static_cast<const FontGlyph&>(*text->GetGlyphInstances()[0].glyph).GetTexture().Get();
        return atlas && text->FindTargetTexture(AddressKey(atlas)) == atlas;
    };
    Show(u"a");
    EXPECT_TRUE(findsItsAtlas());

    // After this the next layout finds a new font object with its own atlases. The search must go
    // through that one, not through the font that the fixture still holds.
    Fonts()->Clear();
    text->Size = Size(50, 50);
    Settle();
    EXPECT_NE(text->GetGlyphInstances()[0].font, font);
    EXPECT_TRUE(findsItsAtlas());
}

TEST_F(TextTest, TheVerticalAlignmentMovesTheLines)
{
    struct Case {
        int alignment;
        bool multiline;
        float baseline;
    };
    // Two lines take 74 of the 200 pixels, which leaves 126: alignment 2 moves the lines down by
    // all of it, 1 by half, 63. Text that is not multiline stays where it is.
    for (const Case& c : {Case{0, true, 0}, {2, false, 0}, {2, true, 200 - 2 * LineHeight}, {1, true, 63}}) {
        text->VertAlignment = c.alignment;
        text->Multiline = c.multiline;
        Show(u"a\nb");
        EXPECT_EQ(GetBaseline(), c.baseline) << c.alignment << c.multiline;
    }
}

TEST_F(TextTest, ASingleWordFadesInsteadOfWrapping)
{
    text->Multiline = true;
    text->SingleWordFadeOut = true;
    text->Size = Size(70, 200);
    Show(u"nnnnnn");
    ASSERT_EQ(text->GetGlyphInstances().GetCount(), 3u);
    // The third glyph is the last one shown, and its trailing edge fades out completely.
    EXPECT_EQ(text->GetGlyphInstances()[2].colors[GlyphInstance::Corner::TrailingTop].alpha, 0.0f);

    // With the leading space it no longer counts as a single word, so it wraps and all seven
    // glyphs are shown.
    Show(u" nnnnnn");
    EXPECT_FALSE(text->IsOneWordOnly());
    EXPECT_EQ(text->GetGlyphInstances().GetCount(), 7u);
}

TEST_F(TextTest, TheRenderRectangleTakesInUnderlineAndShadow)
{
    Show(u"n");
    const Rectangle plain = text->GetRenderRect();

    text->Shadow = true;
    text->ShadowDirection = Vector2(1, 1);
    text->ShadowDistance = 3.0f;
    Show(u"n");
    // The shadow falls against its direction: (1, 1) times 3 shifts it by -3 on both axes, so the
    // rectangle grows at the left and the top only.
    EXPECT_EQ(text->GetRenderRect(), Rectangle(plain.left - 3, plain.top - 3, plain.right, plain.bottom));
    EXPECT_FALSE(text->GetShadowTexture());

    text->FontID = Fonts()->FindFont({u"DejaVu Sans", 32.0f, false, false, true})->GetID();
    Show(u"n");
    const ReferenceFace face(DejaVuSansFile);
    // FreeType gives the position in font units, negative below the baseline; 2048 units make up
    // the 32 pixels.
    EXPECT_FLOAT_EQ(text->GetRenderRect().bottom, -face->underline_position * 32 / 2048.0f);
    EXPECT_EQ(text->GetRenderRect().right, face.GetAdvance('n'));
}

/// One fully covered pixel.
struct Dot : Glyph {
    Dot() : Glyph({1, 1}, {0, 1}, {}) {}
    void CopyOutContent(unsigned char* destination, unsigned int) const override { *destination = 255; }
};

TEST_F(TextTest, TheSoftShadowIsAGaussianScaledToItsOpacity)
{
    const Dot dot;
    const Ref layout = MakeRef<ListGlyphLayout>();
    layout->extents = {100, 20};
    // Centred, the text starts at x = -50, so the first dot lies at its top left corner. The other
    // three lie outside the buffer and must leave no mark.
    for (const Vector2 position : {Vector2(-50, 0), Vector2(-1e9f, 5), Vector2(60, 19), Vector2(0, 1e9f)}) {
        layout->glyphs.Emplace();
        layout->glyphs.GetLast().font = font;
        layout->glyphs.GetLast().glyph = &dot;
        layout->glyphs.GetLast().position = position;
    }
    text->HorzAlignment = TextHorizontalAlignment::Center;
    text->ShadowSoftness = 2.0f;
    // The low eight bits count: 406 - 256 = 150 is the value expected at the peak.
    text->ShadowOpacity = 256.0f + 150;

    // Sigma is 1.2, so the weights are 0.085, 0.242, 0.342; truncated after each pass the peak is 29.
    Rectangle rectangle;
    const Binary shadow = worker.BuildShadowBuffer(text, layout, rectangle);
    // Softness 2 widens the extents of 100 by 20 by two pixels on each side, to 104 by 24.
    EXPECT_EQ(rectangle, Rectangle(-52, -2, 52, 22));
    ASSERT_EQ(shadow.GetSize(), 104u * 24);
    // Row 2 goes through the dot, with its peak in column 2, so the six bytes are 36, 103, 150,
    // 103, 36 and 0.
    const uint8_t* row = shadow.GetData() + 2 * 104;
    EXPECT_EQ(std::vector(row, row + 6),
              (std::vector<uint8_t>{7 * 150 / 29, 20 * 150 / 29, 150, 20 * 150 / 29, 7 * 150 / 29, 0}));
    // Blurred by two pixels each way, the one dot in range covers 5 * 5 = 25 bytes.
    EXPECT_EQ(std::ranges::count(shadow, 0), 104 * 24 - 25);

    TraceCapture traces;
    // No buffer can be made for a softness this large; the result is empty, with one trace each
    // time.
    for (const float softness : {1e5f, INFINITY}) {
        text->ShadowSoftness = softness;
        EXPECT_TRUE(worker.BuildShadowBuffer(text, layout, rectangle).IsEmpty());
    }
    EXPECT_EQ(traces.Count("Failed to allocate shadow buffer"), 2);
}

TEST_F(TextTest, AFractionalSoftnessLosesNoRowOfTheShadow)
{
    const std::vector<uint8_t> pixels(8 * 24, 9);
    Binary coverage;
    coverage.Set(pixels.data(), pixels.size());
    text->ShadowSoftness = 0.3f;
    // The height must round to 24. Cut down to 23, it would no longer match the 192 bytes of
    // coverage.
    text->SetLayout(ListGlyphLayout::Empty(), coverage, {0, 0, 8, 23.99999f});
    ASSERT_TRUE(text->GetShadowTexture());
    EXPECT_EQ(text->GetShadowTexture()->Pixels.GetValue(), coverage);

    text->SetLayout(ListGlyphLayout::Empty(), {}, {});
    EXPECT_FALSE(text->GetShadowTexture());
}

TEST_F(TextTest, TheBackgroundCoversTheTextAndItsMargins)
{
    AddBackground();
    text->Position = Vector3(100, 50, 0);
    text->Scale = Vector3(2, 2, 1);
    Show(u"Hi");
    RecordingDevice device;
    device.RunFrame(*text);

    const Rectangle box = text->GetRenderRect();
    NinePatchSprite& sprite = *text->GetBackgroundSprite();
    // The texture is 10 by 10, so the sprite's scale times 10 is its size in pixels.
    const Vector3 size = sprite.Scale.GetValue() * 10.0f, corner = sprite.PivotPosition;
    // The text's scale of 2 applies to the box but not to the margins, which add 1 + 3 = 4 across
    // and 2 + 4 = 6 down.
    EXPECT_TRUE(IsNear(Vector2(size.x, size.y), {box.GetWidth() * 2 + 4, box.GetHeight() * 2 + 6}));
    EXPECT_NEAR(corner.y * size.y / 10, box.top * 2 - 2, 1e-4);
    EXPECT_TRUE(IsNear(sprite.GetWorldMatrix() * Vector3(), {99 + box.left * 2, 48 + box.top * 2, 0}, 1e-4f));

    // Without margins and at scale 0 the sprite has no size, and a pivot worked out by dividing by
    // it would not be a number.
    sprite.ContentMargin = Rectangle();
    text->Scale = Vector3(0, 0, 1);
    Show(u"Hi");
    EXPECT_EQ(sprite.PivotPosition.GetValue(), Vector3());
}

TEST_F(TextTest, ClonesAndLoadedCopiesLayOutTheSame)
{
    AddBackground();
    text->Color = Color(0, 1, 0, 1);
    text->Ellipsis = TextTruncation::Ellipsis;
    text->ShadowSoftness = 1.5f;
    text->Size = Size(70, 10);
    Show(u"nnnnnn");

    // Both copies are made before the loop begins, so the first Settle applies the layouts of
    // both.
    for (const Ref<Text>& copy : {zandel_cast<Text>(text->Clone()), SaveAndLoad()}) {
        ASSERT_TRUE(copy);
        Settle();
        EXPECT_EQ(copy->String.GetValue(), u"nnnnnn");
        EXPECT_EQ(copy->GetRenderRect(), text->GetRenderRect());
        EXPECT_EQ(copy->GetShadowRectangle(), text->GetShadowRectangle());
        EXPECT_EQ(copy->GetGlyphInstances()[0].colors[0], Color(0, 1, 0, 1));
        EXPECT_TRUE(copy->GetBackgroundSprite() && copy->GetBackgroundSprite() != text->GetBackgroundSprite());
    }

    // The flag alone still saves a file that loads back.
    text->SetBackgroundSprite(nullptr);
    const Ref<Text> loaded = SaveAndLoad();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->EnableBackGround);
    EXPECT_FALSE(loaded->GetBackgroundSprite());
}

TEST_F(TextTest, TheBackgroundFlagAsksForItsTag)
{
    using namespace content;
    const Bytes enabled = PropertyTag("EnableBackGround", Raw(true));
    // With the flag set, the load fails if the tag is missing, has no type, or names the sprite
    // class without holding its node. An unknown type still loads, and so does a complete sprite.
    const struct {
        Bytes records;
        bool loads;
    } cases[] = {
        {enabled, false},
        {enabled + Tag("BGImgInfo"), false},
        {enabled + Tag("BGImgInfo", Attribute("Type", Raw(Hash("Unknown")))), true},
        {enabled + Tag("BGImgInfo", "NinePatchSprite", {}), false},
        {enabled + Tag("BGImgInfo", "NinePatchSprite", Tag("Node")), true},
    };
    for (const auto& row : cases) {
        const Ref reader = Open(Tag("Node", "Text", row.records));
        const Ref loaded = MakeRef<Text>();
        EXPECT_EQ(loaded->Load(*reader), row.loads);
    }

    // Without a background the flag still saves the tag, which loads back as no background.
    text->EnableBackGround = true;
    EXPECT_EQ(SavedBy(*text).find(Tag("BGImgInfo", Attribute("Type", Raw(0u)))) != Bytes::npos, true);
}

/// Saves a node of another class where the background belongs.
struct TextOverAnotherNode : Text {
    bool InternalSave(Serializer& writer) override
    {
        const Ref<Node> other = MakeRef<Text>();
        if (!Text::InternalSave(writer))
            return false;
        ScopedTag background(writer, "BGImgInfo"_id, other->GetClassHash());
        // Closed by hand so that a failure to close is part of the answer.
        return background && other->Save(writer) && background.Close();
    }
};

TEST_F(TextTest, ABackgroundOfAnotherClassIsLeftOut)
{
    text = MakeRef<TextOverAnotherNode>();
    text->EnableBackGround = true;
    const Ref<Text> loaded = SaveAndLoad();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->GetBackgroundSprite());
}

TEST_F(TextTest, LoadingAppliesTheStyle)
{
    const Ref sheet = MakeRef<StyleSheet>();
    ASSERT_TRUE(sheet->ParseDocument(String::FromUtf8(
        root.Write("style.xml", "<resources version='1'><text "
                                "name='Title'><textColor>#804000</textColor><textSize>0x10</textSize><bold>true</bold>"
                                "<shadow>true</shadow><shadowDx>1</shadowDx><shadowDy>2</shadowDy><shadowRadius>3</"
                                "shadowRadius></text></resources>"))));
    StyleSelector::Instance()->InsertStyleSheet(sheet);
    text->StyleID = int("Title"_id);
    EXPECT_EQ(SaveAndLoad()->FontID.GetValue(), font->GetID());

    // The selector is shared with the other tests, so it is switched off again as soon as the copy
    // is loaded.
    StyleSelector::Instance()->SetEnabled(true);
    const Ref<Text> styled = SaveAndLoad();
    StyleSelector::Instance()->SetEnabled(false);
    EXPECT_EQ(styled->FontID.GetValue(), u"DejaVu Sans16BA");
    EXPECT_EQ(styled->Color.GetValue(), Color(0.5f, 0.25f, 0, 1));
    // The offset is (1, 2) times the radius of 3, turned round.
    EXPECT_EQ(styled->GetShadowOffset(), Vector2(-3, -6));
    EXPECT_EQ(styled->ShadowOpacity.GetValue(), 255.0f);
}

TEST_F(TextTest, ASteadyFrameAllocatesNothing)
{
    AddBackground();
    Show(u"steady");
    GraphicsDevice device;
    for (int frame = 0; frame < 3; ++frame) {
        // Made anew for each frame. The first frame may allocate; those after it may not.
        const AllocationCounter allocations;
        text->Update(device, 0.1f);
        device.BeginScene();
        device.DrawSetup(text.Get());
        device.EndScene(false);
        EXPECT_TRUE(frame == 0 || allocations.GetCount() == 0);
    }
}

TEST_F(TextTest, TheLastNodeTakesTheAtlasesWithIt)
{
    Show(u"a");
    const GlyphCache& cache = *static_cast<BitmapFont&>(*font).GetGlyphCache();
    EXPECT_EQ(cache.GetAtlasCount(), 1u);
    // Leaves a layout pending when the fixture lets go of the text.
    text->String = u"b";
    text.Reset();
    // Two rounds, so that what the first one releases can be reclaimed in the second.
    Settle();
    Settle();
    EXPECT_EQ(cache.GetAtlasCount(), 0u);
}

TEST_F(TextTest, TextsMayChangeAndDieWhileTheWorkerRuns)
{
    // Each layout that is applied asks for another, so the worker stays busy.
    onLayout = [this] { text->Size = Size(text->Size.GetWidth() + 1, 100); };
    std::vector<Ref<Node>> clones(5);
    for (int round = 0; round < 400; ++round) {
        text->String = String::Format(u"سلام round %d", round);
        text->FontID = Fonts()->FindFont({u"DejaVu Sans", 10.0f + round % 7})->GetID();
        text->Multiline = round % 2;
        text->SingleWordFadeOut = round % 3;
        text->ShadowSoftness = float(round % 2);
        text->ShadowOpacity = float(round);
        // Five slots in turn: a clone is dropped after five rounds, whether or not its layout is
        // finished.
        clones[round % clones.size()] = text->Clone();

        worker.Process_RenderThread();
        GlyphCache::ProcessAll_RenderThread();
        if (round % 50 == 0)
            LibraryManager::Instance()->GarbageCollection(true);
        if (round % 90 == 0)
            worker.ForceClearAllAtlas();
    }
    // Ends the chain, so that settling does not ask for yet another layout.
    onLayout = {};
    Settle();
    // The last string has 14 characters, four of them Arabic, and lam and alef share a glyph.
    EXPECT_EQ(text->GetGlyphInstances().GetCount(), 13u);
}

TEST_F(TextTest, FontsMayBeSavedReloadedClearedAndTracedWhileTheWorkerRuns)
{
    LibraryManager& libraries = *LibraryManager::Instance();
    const String path = String::FromUtf8(root.GetPath("fonts.zdl"));
    for (int round = 0; round < 60; ++round) {
        text->FontID = Fonts()->FindFont({u"DejaVu Sans", 10.0f + round % 7})->GetID();
        text->String = String::Format(u"a round %d", round);

        Serializer writer;
        ASSERT_TRUE(writer.PushTag("Root"_id) && libraries.SaveLibraries(writer) && writer.PopTag() &&
                    writer.Save(path, false, 0));
        // Asks for a layout, so that one may be running while the libraries are cleared and
        // loaded.
        text->Size = Size(300 + round, 100);
        if (round % 3 == 0)
            libraries.ClearAllLibraries();
        const Ref reader = MakeRef<Deserializer>();
        ASSERT_TRUE(reader->Load(path) && libraries.LoadLibraries(*reader, true, round % 3 == 1));

        text->Size = Size(400 + round, 100);
        MemoryTracer().Trace(text.Get());
        worker.Process_RenderThread();
    }
    Settle();
    EXPECT_EQ(text->GetGlyphInstances().GetCount(), 10u);
}

TEST_F(TextTest, ALayoutThatASubscriberAsksForIsAppliedInTheNextFrame)
{
    // A label that is fitted again whenever it has been laid out, and whose next layout is done before the frame ends.
    constexpr int Changes = 10;
    onLayout = [this] {
        // The limit ends the chain even if finished layouts were applied within the same call; the
        // count would then be 10 after the first frame instead of 1.
        if (layouts < Changes) {
            text->String = String::Format(u"fitted %d", layouts);
            worker.WaitForPendingLayouts();
        }
    };
    text->String = u"label";
    worker.WaitForPendingLayouts();
    for (int frame = 1; frame <= 3; ++frame) {
        worker.Process_RenderThread();
        EXPECT_EQ(layouts, frame);
    }
    EXPECT_EQ(text->GetGlyphInstances().GetCount(), 8u);
}

TEST_F(TextTest, TheLibrariesMayBeClearedAndTheEngineStoppedUnderARunningLayout)
{
    GraphicsDevice device;
    int round = 0;
    // A subscriber that changes its label, and now and then clears the libraries, from inside the host's call.
    onLayout = [this, &round] {
        text->String = String::Format(u"fitted %d", round);
        if (round % 4 == 0)
            ClearLibraries();
    };
    for (; round < 200; ++round) {
        text->String = String::Format(u"shown %d", round);
        Ref scene = MakeRef<Timeline>();
        Text& label = Add<Text>(*scene);
        label.FontID = Fonts()->FindFont({u"DejaVu Sans", 10.0f + round % 5})->GetID();
        label.ShadowSoftness = float(round % 2);
        label.String = String::Format(u"round %d سلام", round);

        BeginFrame(device);
        worker.Process_RenderThread();
        scene->Update(device, 0.1f);
        EndFrame(device, 0);
        // The scene goes while the label's layout may still be running, and the libraries right
        // after it.
        scene.Reset();
        ClearLibraries();
        if (round % 10 == 9) {
            Shutdown();
            Initialize(&host);
        }
    }
    // The hook refers to the local counter, so it is removed before the test returns.
    onLayout = {};
    Show(u"after");
    EXPECT_EQ(text->GetGlyphInstances().GetCount(), 5u);
}

/// A host whose render thread holds a lock of its own while it clears the libraries, and that takes the same lock
/// whenever the engine calls it from another thread. It gives up after a while, so that a deadlock fails the test
/// instead of stopping it.
class LockingHost final : public IHostInterface {
public:
    bool Query(int) override
    {
        Wait();
        return false;
    }

    void RequestRedraw() override { Wait(); }

    /// The render thread's hold on the lock, for as long as it lives.
    class Rendering {
    public:
        explicit Rendering(LockingHost& host) : m_host(host) { Set(true); }
        ~Rendering() { Set(false); }
        Rendering(const Rendering&) = delete;
        Rendering& operator=(const Rendering&) = delete;

    private:
        void Set(bool held)
        {
            {
                // The mutex is released before the threads are woken, so that they need not wait
                // for it.
                const std::scoped_lock lock(m_host.m_mutex);
                m_host.m_held = held;
            }
            m_host.m_released.notify_all();
        }

        LockingHost& m_host;
    };

    // Taken from the thread that makes the host, which must therefore be the render thread.
    const std::thread::id renderThread = std::this_thread::get_id();
    /// How many threads wait for the lock now.
    std::atomic<int> waiting = 0;
    std::atomic<int> gaveUp = 0;

private:
    void Wait()
    {
        // Once it has given up, it lets the test end.
        if (std::this_thread::get_id() == renderThread || gaveUp > 0)
            return;
        std::unique_lock lock(m_mutex);
        ++waiting;
        // The wait ends as soon as the lock is let go. If it is still held after three seconds,
        // the predicate's false counts as giving up.
        if (!m_released.wait_for(lock, std::chrono::seconds(3), [this] { return !m_held; }))
            ++gaveUp;
        --waiting;
    }

    std::mutex m_mutex;
    std::condition_variable m_released;
    // The lock is this flag. The mutex only guards it and is not kept while the libraries are
    // cleared.
    bool m_held = false;
};

TEST_F(TextTest, TheHostMayHoldItsLockWhileItClearsTheLibrariesUnderALayout)
{
    LockingHost locking;
    Shutdown();
    Initialize(&locking);
    for (int round = 0; round < 5 && locking.gaveUp == 0; ++round) {
        const LockingHost::Rendering rendering(locking);
        text->String = String::Format(u"round %d", round);
        // Waits up to ten seconds for the layout thread to block in the host. Only then does
        // clearing test anything: if that thread called the host with the libraries held, clearing
        // would wait for it while it waits for this thread.
        for (int wait = 0; wait < 1000 && locking.waiting == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GT(locking.waiting, 0) << "the layout thread did not call the host";
        ClearLibraries();
    }
    // The lock is free by now, so a thread waiting in the host can go on. The fixture's host is
    // back before the local one is destroyed.
    worker.WaitForPendingLayouts();
    Shutdown();
    Initialize(&host);
    EXPECT_EQ(locking.gaveUp, 0) << "the host was called with the libraries held";
}

/// A host that, asked on the layout thread, does there what belongs to the render thread.
class StrayHost final : public IHostInterface {
public:
    bool Query(int) override
    {
        if (std::this_thread::get_id() != renderThread)
            work();
        return false;
    }

    void RequestRedraw() override {}

    const std::thread::id renderThread = std::this_thread::get_id();
    std::function<void()> work;
};

TEST(TextLayoutWorker, WhatBelongsToTheRenderThreadIsNotDoneOnTheLayoutThread)
{
    if (!ZANDEL_ASSERTIONS)
        GTEST_SKIP() << "assertions are off in this build";

    // A death test runs this in a process of its own, so the engine is started and stopped there.
    // The host is declared first because it must outlive the engine's use of it.
    const auto onTheLayoutThread = [](std::function<void()> work) {
        StrayHost host;
        host.work = std::move(work);
        Initialize(&host);
        TextLayoutWorker::Instance().GarbageCollectionGlyphAtlas();
        TextLayoutWorker::Instance().WaitForPendingLayouts();
        Shutdown();
    };
    EXPECT_DEATH(onTheLayoutThread([] { TextLayoutWorker::Instance().Process_RenderThread(); }),
                 "the render thread's share of the layouts was taken on the layout thread");
    EXPECT_DEATH(onTheLayoutThread([] { GlyphCache::ProcessAll_RenderThread(); }),
                 "the glyph atlases were committed on the layout thread");
    EXPECT_DEATH(TextLayoutWorker::AssertLayoutThread(), "the layout thread's work was done on another thread");
}

TEST_F(TextTest, TheWorkerSurvivesARestartOfTheEngine)
{
    text->SingleWordFadeOut = true;
    text->Size = Size(70, 200);
    for (int round = 0; round < 2; ++round) {
        Show(u"nnnnnn");
        EXPECT_EQ(text->GetGlyphInstances().GetCount(), 3u);
        // Its layout may be unfinished when the engine stops. The worker must still let go of the
        // text, so that the fixture's reference is the only one left.
        text->String = u"dropped";
        Shutdown();
        EXPECT_TRUE(text->IsUnique());
        Initialize(&host);
        // The second start finds the engine already running and must do no harm.
        Initialize(&host);
    }
}

} // namespace
} // namespace lumora::zandel
