/*
 * Freezes timelines and takes snapshots of them without a renderer, checking when children go on
 * updating and when a mesh replaces a page. Requests gather in two pending lists that timelines
 * share, and the tests do the renderer's part: they mark frozen timelines as drawn, hand a texture
 * to a snapshot's callback and remove the entries. Framebuffers come through the class factory and
 * a shared manager, so a test that needs one must register the test type before the timeline
 * prepares its freeze. The deformation tests add a mesh whose animation tracks switch it on and
 * off.
 */
#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/library/MaterialBuilders.h>
#include <lumora/render/device/Framebuffer.h>
#include <lumora/render/meshes/SkeletalMeshInstance.h>
#include <lumora/scene/animation/SyncAnimTrack.h>

namespace lumora::test {
namespace {

using namespace zandel;

// Needs no graphics device: it remembers the request and reports success.
struct TestFramebuffer : Framebuffer {
    bool Initialize(const InitParams& wanted) override
    {
        params = wanted;
        // GetWidth() has to answer with the requested size, which the tests on size and reuse
        // depend on.
        m_width = wanted.width;
        m_height = wanted.height;
        return true;
    }

    InitParams params;
};

class FreezingTest : public EngineTest {
protected:
    FreezingTest() { panel.Dimensions = SizeT<int>(200, 100); }

    // The lists and the framebuffer pool outlive the fixture, so entries left behind would upset
    // the counts in a later test and keep their timelines alive.
    ~FreezingTest() override
    {
        Timeline::ClearPendingFrozenTimelines();
        Timeline::ClearPendingSnapshotTimelines();
        FramebufferManager::Instance()->TrimMemory();
    }

    static void RegisterFramebuffer()
    {
        // Registered under the name Framebuffer, so that a request for that class creates the test
        // type. The test of a failed freeze gets its failure by leaving this call out.
        ClassFactory::Instance()->AddType(new ClassContainerT<TestFramebuffer>(u"Framebuffer"));
    }

    // Runs a real update of the whole scene with no time passing, so asking also moves a pending
    // freeze forward. Taking the calls empties the record for the next question.
    bool UpdateReachesChild()
    {
        scene->Update(device, 0.0f);
        return !device.Take({"Update"}).empty();
    }

    // Each entry must hold a timeline. The marking comes before the clearing, since the list is
    // the way to reach them.
    void DrawFrozenTimelines()
    {
        for (const Ref<Timeline>& timeline : frozen)
            timeline->SetFrozenSnapshotDrawn(true);
        Timeline::ClearPendingFrozenTimelines();
    }

    // Both are references to the live lists and show each change without being fetched again.
    const List<Ref<Timeline>>& frozen = *Timeline::GetPendingFrozenTimelines();
    List<Timeline::SnapshotRequestInfo>& snapshots = *Timeline::GetPendingSnapshotTimelines();
    TraceCapture traces;
    RecordingDevice device;
    Ref<Timeline> scene = new Timeline;
    Timeline& panel = Add<Timeline>(*scene, u"panel");
    ProbeNode& child = Add<ProbeNode>(panel, u"child");
};

TEST_F(FreezingTest, ChildrenRestFromTheDrawUntilAPulseOrAThaw)
{
    RegisterFramebuffer();
    EXPECT_TRUE(Timeline::WaitForFrozenTimelineProcessing(0));
    panel.Freeze(0.5f);
    // Rejected while the first freeze holds, so the scale stays 0.5.
    panel.Freeze(0.25f);
    EXPECT_EQ(traces.Count("Timeline[panel] has been frozen, reject freeze call\n"), 1);
    EXPECT_FALSE(Timeline::WaitForFrozenTimelineProcessing(1));
    EXPECT_TRUE(traces.Contains(TraceLevel::Debug, "Wait for frozen timeline processed timeout: 1\n"));

    // Children go on updating until the frozen picture has been drawn, and two updates still leave
    // a single entry in the list.
    EXPECT_TRUE(UpdateReachesChild());
    EXPECT_TRUE(UpdateReachesChild());
    ASSERT_EQ(frozen.GetCount(), 1u);
    const auto params = static_cast<TestFramebuffer&>(*frozen[0]->GetStaticFramebuffer()).params;
    // The panel's 200 by 100 at the first scale of 0.5 gives 100 by 50; the rejected 0.25 would
    // have given 50 by 25.
    EXPECT_EQ(std::tuple(params.width, params.height, params.type, params.format), std::tuple(100u, 50u, 3u, 6u));

    DrawFrozenTimelines();
    EXPECT_FALSE(UpdateReachesChild());
    EXPECT_TRUE(Timeline::WaitForFrozenTimelineProcessing(0));

    // A pulse lets the children update again, and they rest once more only after another draw.
    panel.PulseFreeze();
    EXPECT_TRUE(UpdateReachesChild());
    DrawFrozenTimelines();
    EXPECT_FALSE(UpdateReachesChild());

    panel.Thaw();
    EXPECT_TRUE(UpdateReachesChild());
    EXPECT_TRUE(frozen.IsEmpty());
}

TEST_F(FreezingTest, TheFramebufferIsKeptWhileItFitsAndPooledWhenReleased)
{
    RegisterFramebuffer();
    panel.Freeze(2.0f);
    panel.PrepareFreeze();
    const Ref<Framebuffer> large = panel.GetStaticFramebuffer();
    EXPECT_EQ(panel.GetFreezeScale(), 2.0f);

    panel.Thaw();
    panel.Freeze(2.0f);
    EXPECT_EQ(panel.GetStaticFramebuffer(), large);
    // The kept framebuffer is there at once, but the scale reads 1 until PrepareFreeze() has run
    // for this freeze.
    EXPECT_EQ(panel.GetFreezeScale(), 1.0f);

    panel.Thaw();
    panel.Freeze(0.5f);
    panel.PrepareFreeze();
    const Ref<Framebuffer> small = panel.GetStaticFramebuffer();
    // At 0.5 the panel needs 200 * 0.5 = 100 pixels across, so the framebuffer made for scale 2 no
    // longer fits and another takes its place.
    EXPECT_EQ(small->GetWidth(), 100u);

    panel.ReleaseFreezeResources();
    EXPECT_FALSE(panel.GetStaticFramebuffer());
    EXPECT_TRUE(frozen.IsEmpty());
    panel.PrepareFreeze();
    // The same object comes back from the pool. The Ref in small keeps it alive meanwhile, so the
    // match cannot be a new object at a reused address.
    EXPECT_EQ(panel.GetStaticFramebuffer(), small);
}

TEST_F(FreezingTest, WithoutAFramebufferTheTimelineThawsAndLeavesAnEmptyEntry)
{
    panel.Freeze(1.0f);
    EXPECT_TRUE(UpdateReachesChild());
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Unable to create framebuffer for panel timeline\n"));
    EXPECT_FALSE(panel.IsFrozen());
    ASSERT_EQ(frozen.GetCount(), 1u);
    // The entry stays but its Ref is null, so code that walks the list must check before using
    // one.
    EXPECT_FALSE(frozen[0]);
}

TEST_F(FreezingTest, APendingSnapshotKeepsTheChildrenUpdated)
{
    // The suspension alone would stop the children; the pending snapshot overrides it, as the
    // checks before and after the removal show.
    panel.SetSuspendChildrenUpdate(true);
    for (Timeline* timeline : {&panel, static_cast<Timeline*>(nullptr), scene.Get()})
        Timeline::AddPendingSnapshotTimeline(timeline, nullptr, {}, 1.0f, ReadPixelsMode::Default);
    EXPECT_TRUE(UpdateReachesChild());

    // The argument is read from the entry that this call removes. One entry is left afterwards, so
    // the null timeline in the loop above was never queued.
    Timeline::RemovePendingSnapshotTimeline(snapshots[0].timeline);
    EXPECT_FALSE(UpdateReachesChild());
    ASSERT_EQ(snapshots.GetCount(), 1u);
    EXPECT_EQ(snapshots[0].timeline, scene);
}

/// The panel is the page, and the mesh has two tracks with an empty place between them.
class DeformationTest : public FreezingTest {
protected:
    DeformationTest()
    {
        scene->Deformable = true;
        mesh.Visible = false;
        mesh.SetTrack(first, 0);
        mesh.SetTrack(second, 2);
    }

    // The texture variable's name is the part that matters, since the timeline has to find the
    // place for the page's snapshot by it. The other inputs are constant zeros that complete the
    // material.
    void BindMaterialWithTexture(const String& name)
    {
        const auto zero = MaterialLibrary::MakeLiteralReal(0.0f);
        const auto variable = MaterialLibrary::CreateBlock<MaterialBlock_TextureVariable>(name);
        const auto sample = MaterialLibrary::CreateBlock<MaterialBlock_Texture>();
        sample->Sampler_In.Connect(&variable->Variable_Out);
        sample->UV_In.Connect(MakeConstructor211(zero, zero));

        const Ref<Material> material = new Material;
        material->Position_In.Connect(MakeConstructor41111(zero, zero, zero, zero));
        material->Color_In.Connect(&sample->Color_Out);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(material->Init() && mesh.MaterialInstance.SetMaterial(material));
    }

    void TakeSnapshot()
    {
        ASSERT_EQ(snapshots.GetCount(), 1u);
        // Copied, so that the callback and the timeline stay valid whatever happens to the list
        // during the two calls below.
        Timeline::SnapshotRequestInfo request = snapshots[0];
        request.callback(texture);
        Timeline::RemovePendingSnapshotTimeline(request.timeline);
    }

    // Also checks that exactly one of the mesh and the page is visible. It uses EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    bool IsBent() const
    {
        EXPECT_NE(mesh.Visible.GetValue(), panel.Visible.GetValue());
        return mesh.Visible;
    }

    // Added after the panel, which makes the page child 0 and the mesh child 1; the clone test
    // relies on these places.
    SkeletalMeshInstance& mesh = Add<SkeletalMeshInstance>(*scene);
    Ref<SyncAnimTrack> first = new SyncAnimTrack;
    Ref<SyncAnimTrack> second = new SyncAnimTrack;
    Ref<Texture> texture = new Texture;
};

TEST_F(DeformationTest, TheMeshShowsThePageFromTheFirstSwitchOnToTheLastOff)
{
    BindMaterialWithTexture(u"map7");
    // Loading twice must not double the reaction to a track, so one request is expected below.
    ASSERT_TRUE(scene->DeformableLoad() && scene->DeformableLoad());
    EXPECT_EQ(mesh.GetCullMode(), CullMode::None);

    Animate(first->AnimationEnabled, {false, true, true, false});
    // The first track comes on at frame 1 and stays on at frame 2. Neither that nor the second
    // track coming on asks for another snapshot.
    for (const float frame : {0.0f, 1.0f, 2.0f})
        first->Update(0.0f, frame);
    second->AnimationEnabled = true;
    // The page stays in view until its texture has arrived.
    EXPECT_FALSE(IsBent());
    ASSERT_EQ(snapshots.GetCount(), 1u);
    EXPECT_EQ(snapshots[0].timeline, &panel);
    EXPECT_EQ(snapshots[0].rectangle, RectangleT<int>(0, 0, 200, 100));

    TakeSnapshot();
    EXPECT_EQ(mesh.MaterialInstance.GetTexture("map7"_id), texture.Get());
    first->Update(0.0f, 3.0f);
    // The first track is off at frame 3, but the second still holds the mesh in place.
    EXPECT_TRUE(IsBent());
    second->AnimationEnabled = false;
    EXPECT_FALSE(IsBent());
}

TEST_F(DeformationTest, ASnapshotThatIsLateOrHasNoPlaceLeavesThePageFlat)
{
    BindMaterialWithTexture(u"Unknown");
    scene->OnDeformTrigger(true);
    TakeSnapshot();
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Failed to locate appropriate diffuse texture"));

    // The second false has no switch-on to match. It must not count below zero, or the true after
    // it would not request the snapshot that TakeSnapshot() expects. The last false makes that
    // snapshot late.
    for (const bool on : {false, false, true, false})
        scene->OnDeformTrigger(on);
    TakeSnapshot();
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "Deformation texture discarded"));
    EXPECT_FALSE(IsBent());

    // Without a page, neither a trigger nor a texture may do anything.
    scene->Detach(&panel);
    scene->OnDeformTrigger(true);
    scene->OnDeformTextureReady(texture);
    EXPECT_TRUE(snapshots.IsEmpty());
}

TEST_F(DeformationTest, ACloneWatchesItsOwnTracksAndWithdrawsWhenItDies)
{
    Ref<Node> clone = scene->CloneTree();
    const Ref<SyncAnimTrack> track = zandel_cast<SkeletalMeshInstance>(clone->GetChildren()[1])->GetSyncTrack(0);
    const Ref<Timeline> page = zandel_cast<Timeline>(clone->GetChildren()[0]);
    // An entry for the original page, which the dying clone must leave alone when it withdraws its
    // own.
    Timeline::AddPendingSnapshotTimeline(&panel, nullptr, {}, 1.0f, ReadPixelsMode::Default);
    track->AnimationEnabled = true;
    ASSERT_EQ(snapshots.GetCount(), 2u);
    EXPECT_EQ(snapshots[1].timeline, page);

    // The separate Refs to page and track outlive the tree, so the test can see that the forced
    // update and the event subscription are gone.
    clone.Reset();
    EXPECT_EQ(snapshots.GetCount(), 1u);
    EXPECT_FALSE(page->IsNeedForceUpdate());
    EXPECT_FALSE(track->AnimationEnabled.GetChangedEvent()->HasSubscribers());
}

TEST_F(DeformationTest, LoadingNeedsAMeshAndGivesUpOnOneWithoutTracks)
{
    using namespace content;
    EXPECT_FALSE(MakeRef<Timeline>()->Load(*Open(Tag("Node", "Timeline", PropertyTag("Deformable", Raw(true))))));

    panel.Deformable = true;
    Add<SkeletalMeshInstance>(panel);
    // A mesh without tracks is no loading error, unlike a missing mesh: the load succeeds and the
    // timeline switches its own flag off.
    EXPECT_TRUE(panel.DeformableLoad());
    EXPECT_FALSE(panel.Deformable);
}

} // namespace
} // namespace lumora::test
