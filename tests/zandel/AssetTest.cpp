/*
 * Checks that timelines, layouts and libraries can be read from a Java asset manager when they are
 * not on disk. Each test writes files to the device's root, to the package folder behind the
 * assets, or to both, and then loads through the public entry points. The file's place decides
 * which source must answer, and the traces show when the loader fell back to the assets.
 */
#include "support/EngineTest.h"
#include "support/SceneBuilder.h"
#include "support/TimelineFiles.h"
#include "support/TraceCapture.h"
#include "support/java/JavaTest.h"

#include <lumora/scene/content/Layout.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/scene/nodes/SoundClip.h>

namespace lumora::zandel {
namespace {

using namespace test;
using namespace test::content;

class AssetContentTest : public HostedEngineTest {
protected:
    // The root is named "root" because the layouts in these tests refer to it by that name.
    static Bytes SceneWith(const Bytes& children) { return TimelineFile(NodeTag("Timeline", u"root", children)); }

    const TempFolder package;
    const JavaAssetManager assets = MakeAssetManager(package.GetPath());
};

TEST_F(AssetContentTest, LoadsLaysOutLinksAndReloadsFromAssets)
{
    // The linked card lies on disk while the scene that links to it is an asset, so one load draws
    // on both sources.
    root.Write("data/designer/chunk/card.zdl", SceneWith(NodeTag("Null", u"face")));
    package.Write("ui/Home.zdl", SceneWith(LinkTag(u"card", u"card.zdl")));
    package.Write("ui/home.zdllayout",
                  "<layout><Timeline name='root'><Timeline name='card' halign='stretch'/></Timeline></layout>");

    // The backslash in the path must still find the asset ui/Home.zdl, and the layout is found
    // although its file name is in lower case.
    Ref<Timeline> home = LoadTimeline(u"ui\\Home.zdl", assets, true, true);
    ASSERT_TRUE(home);
    ASSERT_EQ(ChildNames(*home), "card");
    EXPECT_EQ(ChildNames(*home->GetChildren()[0]), "face");
    EXPECT_EQ(home->GetChildren()[0]->LayoutAlignment.GetValue().x, GenericAlignment::Stretch);
    // Loaded again without its layout, the card keeps the default alignment, so the stretch above
    // came from the layout file.
    EXPECT_EQ(LoadTimeline(u"ui/Home.zdl", assets, true, false)->GetChildren()[0]->LayoutAlignment.GetValue(),
              Alignment());

    package.Write("ui/next.zdl", SceneWith(NodeTag("Null", u"next")));
    EXPECT_TRUE(ReloadTimeline(home, u"ui/next.zdl", assets, true, true));
    EXPECT_EQ(ChildNames(*home), "next");
}

TEST_F(AssetContentTest, AFileOnDiskFindsItsLayoutAmongTheAssets)
{
    // The disk holds only the timeline. Its layout is found in the package under
    // data/home.zdllayout, without the leading slash of the path.
    root.Write("data/home.zdl", SceneWith({}));
    package.Write("data/home.zdllayout", "<layout><Timeline name='root' valign='bottom'/></layout>");
    EXPECT_EQ(LoadTimeline(u"/data/home.zdl", assets, true, true)->LayoutAlignment.GetValue().y, GenericAlignment::Far);
}

TEST_F(AssetContentTest, ResourcesKeepTheirAssetOpen)
{
    package.Write("clips.zdl", LibraryFile(ClipLibraryTag(7, "wave")));
    ASSERT_TRUE(LoadLibraries(u"clips.zdl", assets, true));
    // The load has returned by now, but the waveform's bytes must still be readable.
    const Binary& waveform = LibraryManager::Instance()->GetCurrentSoundClipLibrary()->Find(7)->Waveform;
    EXPECT_EQ(Bytes(waveform.begin(), waveform.end()), "wave");
}

TEST_F(AssetContentTest, TracesAMissingAsset)
{
    Ref<Timeline> timeline = new Timeline;
    package.Write("home.unaligned", SceneWith({}));

    for (const bool debug : {false, true}) {
        const TraceCapture traces(debug);
        // This asset exists, yet it must fail just like the missing ones below.
        EXPECT_FALSE(LoadTimeline(u"home.unaligned", assets, true, true));
        EXPECT_FALSE(LoadTimeline(u"a.zdl", assets, true, true));
        EXPECT_FALSE(ReloadTimeline(timeline, u"b.zdl", assets, true, true));
        EXPECT_FALSE(LoadLibraries(u"c.zdl", assets, true));

        // Two loads and one reload make three fallbacks. They are traced only under the debug
        // flag, whereas the errors of ReloadTimeline and LoadLibraries appear either way.
        EXPECT_EQ(traces.Count("Fallback to read timeline from asset.\n"), debug ? 3 : 0);
        EXPECT_EQ(traces.Contains(TraceLevel::Debug, "Fallback to read libraries from asset.\n"), debug);
        EXPECT_EQ(traces.Contains(TraceLevel::Warning, "LoadTimeline: Fail to load timeline a.zdl from asset.\n"),
                  debug);
        EXPECT_TRUE(traces.Contains(TraceLevel::Error, "ReloadTimeline: Fail to load timeline b.zdl from asset.\n"));
        EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Fail to load libraries from asset.\n"));
    }
}

} // namespace
} // namespace lumora::zandel
