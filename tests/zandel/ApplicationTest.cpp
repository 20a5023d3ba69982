// The whole engine, driven as the native layer of a phone's application drives it.

#include "player/Frame.h"
#include "support/DeviceFonts.h"
#include "support/PictureTest.h"
#include "support/TraceCapture.h"
#include "support/java/JavaTest.h"

#include <lumora/scene/properties/SampleController.h>
#include <lumora/scene/settings/PropertyManager.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/node/Text.h>

namespace lumora::test {
namespace {

// These name the last two bool arguments of LoadTimeline and ReloadTimeline, which would be
// unreadable as bare literals.
constexpr bool Prepare = true, ApplyLayout = true;

/// The screen is authored for a narrower surface than it is shown on.
constexpr int AuthoredWidth = 32, Width = 48, Height = 32;

// The setting replaces the folder of a timeline's path, so home.zdl and update/home.zdl both take
// their layout from layouts/home.zdllayout.
constexpr char Settings[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<LumoraProperties><LayoutFileLocation>layouts</LayoutFileLocation></LumoraProperties>";
// Entries are matched to the screen's children by position and name, so their order must be the
// order in which Author adds the children.
constexpr char Layout[] = R"(<layout><Timeline name="home">
                               <Text name="label"/>
                               <Sprite name="button" halign="right"/>
                               <Sprite name="slider"/>
                               <Sprite name="backdrop" halign="stretch"/>
                             </Timeline></layout>)";

Sprite& AddBox(Timeline& screen, const String& name, const RectangleT<int>& box, const char* color)
{
    // The number of children before the sprite is added serves as its texture id. With the label
    // as child 0, the button gets 1, the slider 2 and the backdrop 3, so no two boxes share a
    // texture.
    const uint32_t textureId = screen.GetChildren().GetCount();
    Sprite& sprite = AddSprite(screen, {box.GetWidth(), box.GetHeight()}, Publish(Paint(color), textureId));
    sprite.Name = name;
    sprite.Position = Vector3(float(box.left), float(box.top), 0.0f);
    return sprite;
}

/// What an authoring tool does. The label stands on row 28; the slider moves 8 pixels a frame along the top.
void Author(const std::string& path, const String& words, const char* buttonColor)
{
    constexpr bool SkipBackend = true;
    // Declared first so that it is destroyed last, after the reference to the screen has been
    // released.
    const RunningEngine tool;
    Graphics::Initialize(SkipBackend);

    const Ref<Timeline> screen = new Timeline;
    screen->Name = u"home";
    screen->Dimensions = SizeT<int>(AuthoredWidth, Height);
    screen->TimelineInFrame = 0.0f;
    screen->Duration = 100.0f;
    screen->Synchronous = false;

    Text& label = Add<Text>(*screen);
    label.Name = u"label";
    label.InitializeMaterials();
    label.FontID = LibraryManager::Instance()->GetCurrentFontLibrary()->FindFont({u"DejaVu Sans", 32.0f})->GetID();
    label.Position = Vector3(0.0f, 28.0f, 0.0f);
    label.Color = Color::White;
    label.String = words;

    AddBox(*screen, u"button", {24, 12, 32, 20}, buttonColor);

    // One sample per frame. The slider is 4 pixels wide, so it covers column 1, then 9, then 17,
    // which are the columns SliderRow reads.
    const Vector3 stops[] = {{0, 0, 0}, {8, 0, 0}, {16, 0, 0}};
    const Ref slide = MakeRef<SampleController<Vector3>>();
    slide->SetSamples(0, stops, std::size(stops));
    AddBox(*screen, u"slider", {0, 0, 4, 4}, "Y").Position.AddController(slide);

    // Added last, yet it shows behind the other children: the expected rows have their colours on
    // top of its blue.
    AddBox(*screen, u"backdrop", {0, 0, AuthoredWidth, Height}, "B");
    ASSERT_TRUE(SaveTimeline(String::FromUtf8(path), screen.Get()));
}

// Builds a phone with two packages and writes two versions of one screen, the first with "I" and a
// red button, the update with "II" and a green one. The test then calls the methods in a fixed
// order, as each relies on the screen, device and picture that earlier ones left behind.
class ApplicationTest : public JavaTest {
protected:
    ApplicationTest()
    {
        InstallFonts(m_phone);
        InstallPackage("/system/app/lumora.apk", m_enginePackage.GetPath());
        m_package.Write("xml/QvProps.xml", Settings);
        m_package.Write("layouts/home.zdllayout", Layout);
        Author(m_package.GetPath("home.zdl"), u"I", "R");
        std::filesystem::create_directory(m_package.GetPath("update"));
        Author(m_package.GetPath("update/home.zdl"), u"II", "G");
    }

    // Brings up the engine, the settings and the graphics before the screen is loaded, because
    // loading it with its layout needs the settings' folder.
    void Start()
    {
        ASSERT_TRUE(Initialize(&m_host));
        const Ref<PropertyManager> settings = PropertyManager::GetPropertyManager();
        // Read before the settings are initialized. In the second run this also shows that the
        // value from the first has not outlived Shutdown.
        EXPECT_EQ(settings->GetProperty<String>(PropertyManager::LAYOUT_FILE_LOCATION, u"unset"), u"unset");
        settings->SetContext(m_context);
        settings->Initialize();

        ASSERT_TRUE(Graphics::Initialize(false));
        m_device.reset(Graphics::CreateDevice());
        ASSERT_TRUE(m_device && m_device->Initialize(nullptr, DeviceFormat::Rgba8888, {Width, Height}, 0, {}));

        m_screen = LoadTimeline(u"home.zdl", m_assets, Prepare, ApplyLayout);
        ASSERT_TRUE(m_screen);
        // The 16 extra pixels move the right-aligned button from column 24 to 40 and stretch the
        // backdrop from 32 to 48 pixels.
        m_screen->SetLayoutSizeOffset({Width - AuthoredWidth, 0, 0});
    }

    // Drops the screen and then the device before the engine goes down, so that the fixture holds
    // neither across Shutdown.
    void Stop()
    {
        m_screen.Reset();
        m_device.reset();
        Shutdown();
        EXPECT_FALSE(IsInitialized());
        EXPECT_FALSE(GetHostInterface());
    }

    // Advances the screen by one frame and keeps the result as text for the row methods. Clearing
    // the dirty flag at the end matters: the host is told only when a clear flag becomes set, so
    // the next change could otherwise go unheard.
    void RunFrame()
    {
        player::RunFrame(*m_device, *m_screen, 1.0f / 30);
        m_picture = Describe(*ReadSurface(*m_device));
        Dirty::ClearDirty();
    }

    /// The colours at some places of a row.
    std::string Colors(int y, std::initializer_list<int> columns) const
    {
        std::string colors;
        // Each row takes Width + 1 characters, so row 1, column 9 is at 1 * 49 + 9 = 58. Columns
        // must stay below Width.
        for (const int x : columns)
            colors += m_picture[y * (Width + 1) + x];
        return colors;
    }

    std::string SliderRow() const { return Colors(1, {1, 9, 17}); }
    /// In this font the stem of a first "I" covers column 4, and that of a second one column 14.
    std::string LabelRow() const { return Colors(16, {4, 9, 14}); }
    /// Where the button was authored, where its layout puts it, and between them, beyond the authored width.
    std::string ButtonRow() const { return Colors(16, {28, 36, 44}); }

    // Renders the children in selection mode, which collects hits in the list. The device is put
    // back in render mode before the list, a local, leaves its hands.
    List<SelectionPoint> Touch(const Vector2& point)
    {
        List<SelectionPoint> hits;
        m_device->SetSelectionMode(point, &hits);
        for (Node* child : m_screen->GetChildren())
            child->Render(*m_device);
        m_device->SetRenderMode();
        return hits;
    }

    // Must come straight after Start, since the first frame has to show the slider's first sample.
    void ExpectFrames()
    {
        for (const char* slider : {"YBB", "BYB", "BBY"}) {
            RunFrame();
            EXPECT_EQ(SliderRow(), slider);
            EXPECT_EQ(LabelRow(), "WBB");
            EXPECT_EQ(ButtonRow(), "BBR");
        }
    }

    void ExpectHits()
    {
        // The shifted button covers columns 40 to 47 and rows 12 to 19, so the point (42, 15) is
        // (2, 3) within it.
        const List<SelectionPoint> hits = Touch({42, 15});
        ASSERT_EQ(hits.GetCount(), 2u);
        EXPECT_EQ(hits[0].node->Name.GetValue(), u"button");
        EXPECT_NEAR(hits[0].point.x, 2.0f, 1e-3f);
        EXPECT_NEAR(hits[0].point.y, 3.0f, 1e-3f);
        EXPECT_EQ(hits[1].node->Name.GetValue(), u"backdrop");
        // Where the button was authored, only the backdrop is left to hit.
        EXPECT_EQ(Touch({28, 15}).GetCount(), 1u);
    }

    void ExpectNewWordsToBeDrawn()
    {
        const int requests = m_host.redrawRequests;
        // The label was added first, so it is child 0. The leading space pushes the "I" from
        // column 4 to column 14, and the change must ask the host for exactly one redraw.
        zandel_cast<Text>(m_screen->GetChildren()[0])->String = u" I";
        RunFrame();
        EXPECT_EQ(m_host.redrawRequests, requests + 1);
        EXPECT_EQ(LabelRow(), "BBW");
    }

    void ExpectReload()
    {
        // The offset is zero while the children are replaced and is then given again, so the new
        // button gets the same 16 pixel shift as the old one.
        m_screen->SetLayoutSizeOffset({});
        ASSERT_TRUE(ReloadTimeline(m_screen, u"update/home.zdl", m_assets, Prepare, ApplyLayout));
        m_screen->SetLayoutSizeOffset({Width - AuthoredWidth, 0, 0});
        RunFrame();
        EXPECT_EQ(LabelRow(), "WBW");
        EXPECT_EQ(ButtonRow(), "BBG");
    }

private:
    const DeviceRoot m_phone;
    // Must stay above m_context and m_assets, whose initializers use its path.
    const TempFolder m_package;
    const TempFolder m_enginePackage;
    const JavaContext m_context = MakeContext(m_package.GetPath());
    const JavaAssets m_assets = MakeAssetManager(m_package.GetPath());
    TestHost m_host;
    std::unique_ptr<GraphicsDevice> m_device;
    Ref<Timeline> m_screen;
    std::string m_picture;
};

// The second pass would show any state that Shutdown left behind from the first.
TEST_F(ApplicationTest, RunsFromStartToShutdownTwiceInOneProcess)
{
    for (const char* run : {"first run", "second run"}) {
        SCOPED_TRACE(run);
        const TraceCapture traces(false);
        // A failed ASSERT inside Start only leaves Start. This check ends the test too, before a
        // later step can use a null screen.
        ASSERT_NO_FATAL_FAILURE(Start());
        ExpectFrames();
        ExpectHits();
        ExpectNewWordsToBeDrawn();
        ExpectReload();
        Stop();
        // With the debug flag off, a healthy run from start to stop traces nothing at all.
        EXPECT_EQ(traces.GetText(), "");
    }
}

} // namespace
} // namespace lumora::test
