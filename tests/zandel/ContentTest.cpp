/*
 * Exercises the engine's entry points for frames, loading, saving, reloading and hit testing on
 * files composed in memory. Helpers assemble tagged bytes, the fixture writes them below the
 * device's root, and the tests compare the resulting nodes, libraries, traces or saved bytes.
 * Loaded clips go to the current library of the LibraryManager, not to the timeline, so many tests
 * check both. Failures matter as much as successes here: a refused file or a failed save must
 * leave the scene and the libraries as they were.
 */
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"
#include "support/SceneBuilder.h"
#include "support/TimelineFiles.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/diagnostics/Statistics.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/scene/nodes/Null.h>
#include <lumora/scene/nodes/SoundClip.h>

#include <functional>

namespace lumora::zandel {
namespace {

using namespace test;
using namespace test::content;

class EntryPointTest : public EngineTest {
protected:
    String Path(const char* name) const { return String::FromUtf8(root.GetPath(name)); }
    String Write(const char* name, const Bytes& bytes) const { return String::FromUtf8(root.Write(name, bytes)); }
    // Writes to loaded.zdl each time, so a later call replaces the file of an earlier one. No
    // layout lies beside it although one is asked for, which must not make the load fail.
    Ref<Timeline> Load(const Bytes& file) const { return LoadTimeline(Write("loaded.zdl", file), {}, true, true); }

    static SoundClipLibrary& Clips() { return *LibraryManager::Instance()->GetCurrentSoundClipLibrary(); }
    // A missing clip gives the text "no clip", so a comparison fails with a readable message and
    // no null is dereferenced.
    static Bytes WaveformOf(const Ref<SoundClip>& clip)
    {
        return clip ? Bytes(clip->Waveform.GetValue().begin(), clip->Waveform.GetValue().end()) : "no clip";
    }

    const Bytes scene = NodeTag("Timeline", u"root", NodeTag("Null", u"a") + NodeTag("Timeline", u"b"));
};

TEST_F(EntryPointTest, AFrameClearsFirstAndPresentsLast)
{
    RecordingDevice device;
    const int frame = Statistics::Instance().GetCurrentFrame();

    BeginFrame(device);
    // Take hands over the calls recorded since the last Take, so the second check sees "Present"
    // alone.
    EXPECT_EQ(device.Take(), Calls{"Clear"});
    EndFrame(device, -1);
    EXPECT_EQ(device.Take(), Calls{"Present"});
    // The frame counter moves on by one for a whole pair of BeginFrame and EndFrame.
    EXPECT_EQ(Statistics::Instance().GetCurrentFrame(), frame + 1);
}

TEST_F(EntryPointTest, LoadsTheLibrariesAndAPlainTimeline)
{
    const Ref<Timeline> timeline =
        Load(TimelineFile(NodeTag("Null", u"root", NodeTag("Null", u"a")), ClipLibraryTag(7, "wave")));
    ASSERT_TRUE(timeline);
    // The root in the file is a Null, but the result is a Timeline that has taken over its child.
    EXPECT_EQ(timeline->GetClassHash(), Hash("Timeline"));
    EXPECT_EQ(ChildNames(*timeline), "a");
    EXPECT_EQ(WaveformOf(Clips().Find(7)), "wave");
}

TEST_F(EntryPointTest, ToleratesMissingLibrariesAMissingNodesTagAndBackslashes)
{
    // First a file without libraries, then one whose root node stands directly in Root with no
    // Nodes tag around it.
    EXPECT_TRUE(Load(File(Tag("Root", Tag("Nodes", scene)))));
    EXPECT_TRUE(Load(File(Tag("Root", WithAllLibraries() + scene))));
    Write("ui/home.zdl", TimelineFile(scene));
    EXPECT_TRUE(LoadTimeline(Path("ui\\home.zdl"), {}, true, false));
}

TEST_F(EntryPointTest, RefusesWhatIsNotATimeline)
{
    const TraceCapture traces;
    // An empty path is refused silently, while a missing file leaves a debug trace. Without an
    // asset manager there is no fallback either.
    EXPECT_FALSE(LoadTimeline(String(), {}, true, true));
    EXPECT_EQ(traces.Count(), 0);

    EXPECT_FALSE(LoadTimeline(Path("missing.zdl"), {}, true, true));
    EXPECT_TRUE(traces.Contains(TraceLevel::Debug, "zandel::LoadTimeline, assetManager is NULL\n"));
    EXPECT_FALSE(traces.Contains("Fallback"));

    // A library without nodes, an empty list of nodes, and a root holding a malformed child are
    // each refused as a whole.
    EXPECT_FALSE(Load(LibraryFile()));
    EXPECT_FALSE(Load(TimelineFile({})));
    EXPECT_FALSE(Load(TimelineFile(NodeTag("Timeline", u"root", Tag("Node")))));

    const Bytes whole = TimelineFile(scene);
    // Cuts the valid file at each length from 0 to one byte short of the whole. No prefix may pass
    // as a timeline.
    for (size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(Load(whole.substr(0, size))) << size;
}

TEST_F(EntryPointTest, SavesTheLibrariesAndThenTheNodes)
{
    Timeline timeline;
    Add<Null>(timeline, u"child");
    ASSERT_TRUE(SaveTimeline(Path("timeline.zdl"), &timeline));
    // The expected bytes are put together without any library content, since nothing was loaded
    // before the save.
    EXPECT_EQ(root.Read("timeline.zdl"), TimelineFile(SavedBy(timeline)));

    ASSERT_TRUE(SaveLibraries(Path("libraries.zdl")));
    EXPECT_EQ(root.Read("libraries.zdl"), LibraryFile());
}

// Saving hands the library contents over to the file, so they may be dropped only once the file is
// written. After three failed saves the clip must still be there.
TEST_F(EntryPointTest, OnlyASuccessfulSaveEmptiesTheLibraries)
{
    const Ref<Timeline> timeline = Load(TimelineFile(scene, ClipLibraryTag(7, "wave")));
    EXPECT_FALSE(SaveTimeline(Path("no/folder.zdl"), timeline.Get()));
    EXPECT_FALSE(SaveLibraries(Path("no/folder.zdl")));
    EXPECT_FALSE(SaveTimeline(Path("null.zdl"), nullptr));
    EXPECT_FALSE(root.Exists("null.zdl"));
    EXPECT_EQ(Clips().GetCount(), 1u);

    // Over the very file that the clip's bytes lie in.
    ASSERT_TRUE(SaveTimeline(Path("loaded.zdl"), timeline.Get()));
    // The successful save has emptied the library. The reload below shows that the clip's bytes
    // reached the file intact, even though they were read from that same file.
    EXPECT_EQ(Clips().GetCount(), 0u);

    const Ref<Timeline> again = LoadTimeline(Path("loaded.zdl"), {}, true, true);
    EXPECT_EQ(WaveformOf(Clips().Find(7)), "wave");
    ASSERT_TRUE(SaveTimeline(Path("again.zdl"), again.Get()));
    // Loading a saved file and saving it again must reproduce it byte for byte.
    EXPECT_EQ(root.Read("again.zdl"), root.Read("loaded.zdl"));
}

// The overload for memory does not copy: the clip's waveform points into the caller's buffer. That
// buffer therefore has to outlive the libraries' use of it, and here it stays in scope until
// ClearLibraries.
TEST_F(EntryPointTest, LoadsLibrariesFromAFileAndFromBorrowedBytes)
{
    const Bytes bytes = LibraryFile(ClipLibraryTag(1, "memory"));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_TRUE(LoadLibraries(data, bytes.size(), true));
    EXPECT_EQ(Clips().Find(1)->Waveform.GetValue().GetData(), data + bytes.find("memory"));
    EXPECT_TRUE(LoadLibraries(Write("file.zdl", LibraryFile(ClipLibraryTag(2, "file"))), {}, true));
    EXPECT_EQ(WaveformOf(Clips().Find(2)), "file");

    // One byte too few, a missing file, and a root without libraries must each be refused.
    EXPECT_FALSE(LoadLibraries(data, bytes.size() - 1, true));
    EXPECT_FALSE(LoadLibraries(Path("missing.zdl"), {}, true));
    EXPECT_FALSE(LoadLibraries(Write("bare.zdl", File(Tag("Root"))), {}, true));

    ClearLibraries();
    EXPECT_EQ(Clips().GetCount(), 0u);
}

// A reload must replace the contents but keep the object, so that parents and other holders of the
// timeline need not be told. Its position and parent survive, while its children, markers and
// clips come from the new file.
TEST_F(EntryPointTest, ReloadsInPlace)
{
    Ref<Timeline> timeline = Load(TimelineFile(scene, ClipLibraryTag(1, "old")));
    // Adds a second clip beside the first. Nothing holds a reference to it, so the reload is
    // expected to drop it.
    LoadLibraries(Write("unused.zdl", LibraryFile(ClipLibraryTag(2, "unused"))), {}, true);
    // This reference is held across the reload. The clip it points to must end up with the new
    // bytes, not be left behind with the old ones.
    const Ref<SoundClip> inUse = Clips().Find(1);
    Timeline parent;
    parent.Attach(timeline.Get());
    timeline->Position = Vector3(1.0f, 2.0f, 3.0f);
    timeline->Markers.GetValue().Add({1, 2, u"old"});

    // The file gives the root the position (9, 9, 9), which must not override the (1, 2, 3) set
    // above.
    const String path =
        Write("new.zdl", TimelineFile(NodeTag("Timeline", u"root", PositionTag(9, 9, 9) + NodeTag("Null", u"new")),
                                      ClipLibraryTag(1, "new")));
    Write("new.zdllayout", R"(<layout><Timeline name="root"><Null name="new" halign="right"/></Timeline></layout>)");
    ASSERT_TRUE(ReloadTimeline(timeline, path, {}, true, true));

    // The same object still sits in the parent's list.
    EXPECT_EQ(timeline.Get(), parent.GetChildren()[0]);
    EXPECT_EQ(timeline->GetParent(), &parent);
    EXPECT_EQ(timeline->Position.GetValue(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(timeline->Markers.GetValue().IsEmpty());
    ASSERT_EQ(ChildNames(*timeline), "new");
    EXPECT_EQ(timeline->GetChildren()[0]->LayoutAlignment.GetValue().x, GenericAlignment::Far);
    EXPECT_EQ(WaveformOf(inUse), "new");
    EXPECT_FALSE(Clips().Find(2));
}

TEST_F(EntryPointTest, AReloadFromABadFileChangesNothing)
{
    Ref<Timeline> timeline = Load(TimelineFile(scene, ClipLibraryTag(1, "old")));
    timeline->Markers.GetValue().Add({1, 2, u"kept"});
    // The saved form of the timeline serves as a snapshot for comparing its whole state at the
    // end.
    const Bytes before = SavedBy(*timeline);
    const Bytes libraries = LibraryFile(ClipLibraryTag(1, "new"));

    // In turn an empty path, a missing file, a file cut to 50 bytes, and a valid file that has
    // libraries but no nodes.
    for (const String& path : {String(), Path("missing.zdl"), Write("cut.zdl", TimelineFile(scene).substr(0, 50)),
                               Write("libraries.zdl", libraries)})
        EXPECT_FALSE(ReloadTimeline(timeline, path, {}, true, true));
    const TraceCapture traces(false);
    // Each kind of damage follows a valid child and comes with a new version of clip 1. A reload
    // that applied changes while still reading would show in the snapshot or in the clip.
    for (const Bytes& damage : {Tag("Node"), Tag("Effect"), Attribute("UserdataCount", Raw(1))}) {
        const Bytes file =
            TimelineFile(NodeTag("Timeline", u"root", NodeTag("Null", u"new") + damage), ClipLibraryTag(1, "new"));
        EXPECT_FALSE(ReloadTimeline(timeline, Write("damaged.zdl", file), {}, true, true));
    }
    // The file is called damaged.zdl, so this counts one trace naming it for each of the three
    // kinds of damage.
    EXPECT_EQ(traces.Count("damaged"), 3);
    List<Ref<Timeline>> children;
    // The overload for an already open file must refuse a file without nodes as well.
    EXPECT_FALSE(ReloadTimeline(timeline, *OpenFile(libraries), true, nullptr, children));

    EXPECT_EQ(SavedBy(*timeline), before);
    EXPECT_EQ(WaveformOf(Clips().Find(1)), "old");

    // There is nothing to reload into, so a null reference is refused although loaded.zdl is a
    // valid file.
    Ref<Timeline> none;
    EXPECT_FALSE(ReloadTimeline(none, Path("loaded.zdl"), {}, true, true));
}

TEST_F(EntryPointTest, AFailedSaveOrReloadSaysSoAndNamesItsFile)
{
    Ref<Timeline> timeline = Load(TimelineFile(scene));
    const String missing = Path("missing.zdl");
    const String empty = Write("empty.zdl", {});
    const String nowhere = Path("no/folder.zdl");
    TraceCapture traces(false);
    // Each case pairs a failing call with the one trace it must leave. The lambdas capture by
    // reference, so the timeline and the paths above must outlive the table.
    const struct {
        std::function<bool()> call;
        TraceLevel::Enum level;
        std::string text;
    } cases[] = {
        {[&] { return ReloadTimeline(timeline, missing, {}, true, true); }, TraceLevel::Error,
         "ReloadTimeline: Fail to load timeline " + root.GetPath("missing.zdl") + ".\n"},
        {[&] { return ReloadTimeline(timeline, empty, {}, true, true); }, TraceLevel::Error,
         "ReloadTimeline: Fail to load timeline " + root.GetPath("empty.zdl") + ".\n"},
        {[&] { return SaveTimeline(nowhere, timeline.Get()); }, TraceLevel::Error,
         "[Serializer] Save, unable to write " + root.GetPath("no/folder.zdl") + ": No such file or directory\n"},
        {[&] { return SaveLibraries(nowhere); }, TraceLevel::Error,
         "[Serializer] Save, unable to write " + root.GetPath("no/folder.zdl") + ": No such file or directory\n"},
        {[&] { return SaveTimeline(Path("null.zdl"), nullptr); }, TraceLevel::Error,
         "SaveTimeline: Fail to gather the timeline and its libraries for " + root.GetPath("null.zdl") + ".\n"},
    };
    for (const auto& [call, level, text] : cases) {
        // The capture is shared by all cases and emptied before each, so that the count of one
        // entry holds for this call alone.
        traces.Clear();
        EXPECT_FALSE(call()) << text;
        const std::vector<TraceCapture::Entry> entries = traces.GetEntries();
        ASSERT_EQ(entries.size(), 1u) << traces.GetText();
        EXPECT_EQ(entries[0].level, level) << text;
        EXPECT_EQ(entries[0].text, text);
    }

    // A load without assets traces only under the debug flag, as it always did.
    traces.Clear();
    // Unlike ReloadTimeline, these two stay silent about a missing or empty file while the debug
    // flag is off.
    EXPECT_FALSE(LoadTimeline(missing, {}, true, true));
    EXPECT_FALSE(LoadLibraries(empty, {}, true));
    EXPECT_EQ(traces.Count(), 0) << traces.GetText();
}

TEST_F(EntryPointTest, ALoadedSceneIsHitTested)
{
    const Bytes pads =
        NodeTag("Null", u"left", PositionTag(10, 20, 0)) + NodeTag("Null", u"right", PositionTag(500, 0, 0));
    const Ref<Timeline> timeline = Load(TimelineFile(NodeTag("Timeline", u"root", pads)));
    GraphicsDevice device;
    timeline->Update(device, 0.0f);

    List<SelectionPoint> hits;
    // The point lies at (35 - 10, 70 - 20) = (25, 50) within "left". For "right" it would be at x
    // = 35 - 500 = -465, outside it.
    device.SetSelectionMode({35.0f, 70.0f}, &hits);
    for (Node* child : timeline->GetChildren())
        child->Render(device);

    ASSERT_EQ(hits.GetCount(), 1u);
    EXPECT_EQ(NameOf(*hits[0].node), "left");
    EXPECT_EQ(hits[0].point, Vector2(25.0f, 50.0f));
}

TEST_F(EntryPointTest, ASteadyFrameOfTenThousandLoadedChildrenAllocatesNothing)
{
    constexpr int Count = 10'000;
    // Two samples, at x = 0 and x = 8, give each child a motion that has to be evaluated anew in
    // every frame.
    const Bytes motion = PropertyRecords("Position", ControllerTag(0, 2, Raw(0.0f, 0.0f, 0.0f, 8.0f, 0.0f, 0.0f)));
    Bytes children;
    for (int i = 0; i < Count; ++i)
        children += NodeTag("Null", u"child", motion);
    const Ref<Timeline> timeline = Load(TimelineFile(NodeTag("Timeline", u"root", OwnClockTags(9) + children)));
    ASSERT_EQ(timeline->GetChildren().GetCount(), unsigned(Count));

    GraphicsDevice device;
    const auto runFrame = [&] {
        BeginFrame(device);
        timeline->Update(device, 0.25f / 30.0f);
        device.BeginScene();
        device.DrawSetup(timeline.Get());
        device.EndScene(false);
        EndFrame(device, 0);
    };
    // This frame runs before counting starts, because the first one may still allocate what later
    // frames reuse.
    runFrame();

    const AllocationCounter allocations;
    runFrame();
    runFrame();
    EXPECT_EQ(allocations.GetCount(), 0u);
    // The first frame shows time 0 and each later one adds a quarter of a frame. The third stands
    // at 0.5, halfway between the samples: 0.5 * 8 = 4. This proves that the counted frames did
    // move the children.
    EXPECT_FLOAT_EQ(timeline->GetChildren().GetLast()->GetWorldMatrix().GetTranslation().x, 4.0f);
}

} // namespace
} // namespace lumora::zandel
