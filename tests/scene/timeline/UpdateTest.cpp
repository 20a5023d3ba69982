/*
 * Checks which children a timeline's update reaches, in what order, and how often the update tree
 * is rebuilt. The fixture grows a tree under `root`, runs an update against a recording device and
 * joins the recorded probe names, so an expectation such as "bcaedf" is the traversal itself.
 * Probes can also run an action inside a pass, which provokes requests that have to wait for the
 * next update. The last test swaps the recorder for a plain device and counts heap allocations
 * instead.
 */
#include "support/AllocationCounter.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/scene/content/Host.h>
#include <lumora/scene/nodes/Light.h>

#include <gtest/gtest.h>

namespace lumora::test {
namespace {

using namespace zandel;

class CountingTimeline : public Timeline {
    ZANDEL_REFLECT(CountingTimeline, Timeline)

public:
    CountingTimeline() = default;
    // Copies only the base, so a clone starts with `rebuilds` at 0 and counts just its own
    // rebuilds.
    CountingTimeline(const CountingTimeline& other) : Timeline(other) {}

    void BuildUpdateTree() override
    {
        ++rebuilds;
        Timeline::BuildUpdateTree();
    }

    int rebuilds = 0;
};

class UpdateTest : public testing::Test {
protected:
    /// The names of the probes in the order in which one update reaches them.
    std::string Updated()
    {
        root->Update(device, 0.0f);
        std::string order;
        // "Update a" is cut after the space and leaves "a". A probe without a name adds nothing to
        // the result, so tests name only the probes they want to see.
        for (const std::string& call : device.Take({"Update"}))
            order += call.substr(call.find(' ') + 1);
        return order;
    }

    ProbeNode& AddLayer(const char16_t* name, int layer, int layerParent)
    {
        // The layer numbers are set after the node has joined the tree, so a rebuild caused by the
        // add itself cannot have seen them; a later one has to. With each node one unit along x
        // from its parent, the world x tells how many layers deep it hangs.
        ProbeNode& node = Add<ProbeNode>(*root, name);
        node.Layer = layer;
        node.LayerParent = layerParent;
        node.Position = Vector3(1, 0, 0);
        return node;
    }

    static Ref<Node> MakeProbe(const char16_t* name)
    {
        const Ref<Node> node = new ProbeNode;
        node->Name = String(name);
        return node;
    }

    /// Runs `action` in the next update of `node` only.
    static void Once(ProbeNode& node, std::function<void()> action)
    {
        // The flag is raised before the action runs, and the handler stays installed as a no-op:
        // clearing `onUpdate` from inside would destroy the closure that is still running. Actions
        // that capture by reference need their locals to outlive that update.
        node.onUpdate = [action, done = false]() mutable {
            if (!std::exchange(done, true))
                action();
        };
    }

    RecordingDevice device;
    Ref<CountingTimeline> root = new CountingTimeline;
};

TEST_F(UpdateTest, LayerChildrenFollowTheirLayerParentInItsTransform)
{
    ProbeNode& a = AddLayer(u"a", 40, 2);
    AddLayer(u"b", 2, -1);
    ProbeNode& c = AddLayer(u"c", 2, -1);
    ProbeNode& d = AddLayer(u"d", -1, 2);
    ProbeNode& e = AddLayer(u"e", -1, 40);
    ProbeNode& f = AddLayer(u"f", 40, -1);
    AddLayer(u"orphan", -1, 99);
    AddLayer(u"circle", 50, 51);
    AddLayer(u"circle", 51, 50);
    c.Visible = false;
    // Takes in the layer numbers that were set after the nodes had been added.
    root->BuildUpdateTree();

    // Both b and c have layer 2, and its children come after c; both a and f have layer 40, and
    // its child e comes after a. So c is followed by a with e below it, then d. The orphan, whose
    // parent layer does not exist, and the two layers that name each other are not reached.
    EXPECT_EQ(Updated(), "bcaedf");
    EXPECT_FALSE(c.RenderEnabled());
    // Entry 12 is the x translation: e sums c, a and itself to 3, while f has no layer parent and
    // stays at 1. Hiding c disables c alone; the nodes that follow it keep rendering.
    for (const auto& [node, x] : {std::pair{&a, 2.0f}, {&e, 3.0f}, {&d, 2.0f}, {&f, 1.0f}}) {
        EXPECT_EQ(node->GetWorldMatrix()[12], x) << NameOf(*node);
        EXPECT_TRUE(node->RenderEnabled());
    }
}

TEST_F(UpdateTest, AVeryLongChainOfLayersNeedsNoStack)
{
    constexpr int Length = 60'000;
    // The batch holds the rebuild back until the whole chain has its layer numbers.
    root->BeginNodeUpdate();
    for (int i = 0; i < Length; ++i)
        AddLayer(u"", 2 * i, i == 0 ? -1 : 2 * (i - 1));
    root->EndNodeUpdate();

    GraphicsDevice nullDevice;
    root->Update(nullDevice, 0.0f);
    // Each layer adds 1 to x, so the last stands at 60000, a value a float holds exactly. The
    // identity below shows that the transforms pushed on the way down were taken off again.
    EXPECT_EQ(root->GetChildren().GetLast()->GetWorldMatrix()[12], Length);
    EXPECT_EQ(nullDevice.GetTransformMatrix(), Matrix4::Identity);
}

TEST_F(UpdateTest, LightsAndEffectsSurroundTheChildren)
{
    ProbeEffect effect;
    root->Name = String(u"root");
    root->AddEffect(&effect);
    Add<ProbeNode>(*root, u"a");
    Add<ParallelLight>(*root, u"sun");
    Add<Light>(*root, u"neither");
    Add<AmbientLight>(*root, u"sky");

    root->Update(device, 0.0f);
    // The lights come before "a" although they were added after it, and among themselves keep the
    // order of their adding. The plain Light pushes nothing. The effect is pushed last and popped
    // last, so the pops are not the pushes reversed.
    EXPECT_EQ(device.Take(), (Calls{"PushDirLight sun", "PushAmbientLight sky", "PushEffect root", "Update a",
                                    "PopDirLight", "PopAmbientLight", "PopEffect root"}));
}

TEST_F(UpdateTest, ATimelineThatVanishesUpdatesItsChildrenOnceMore)
{
    Timeline& inner = Add<Timeline>(Add<Timeline>(*root));
    const ProbeNode& leaf = Add<ProbeNode>(inner, u"a");
    Updated();

    root->Visible = false;
    // The extra pass lets the leaf learn that it is no longer rendered; without it,
    // `RenderEnabled` would keep its old answer. Only the update after that skips the children.
    EXPECT_EQ(Updated(), "a");
    EXPECT_FALSE(leaf.RenderEnabled() || inner.IsChildrenUpdateSkipped());
    EXPECT_EQ(Updated(), "");
    EXPECT_TRUE(inner.IsChildrenUpdateSkipped());
    // A timeline added below a hidden root starts out skipped, without an update having passed
    // through it.
    EXPECT_TRUE(Add<Timeline>(*root).IsChildrenUpdateSkipped());

    root->Visible = true;
    EXPECT_EQ(Updated(), "a");
    EXPECT_FALSE(inner.IsChildrenUpdateSkipped());
    // Zero opacity counts as vanishing too: one more pass, then rest.
    root->Opacity = 0.0f;
    EXPECT_EQ(Updated(), "a");
    EXPECT_EQ(Updated(), "");
}

TEST_F(UpdateTest, SuspendedAndFrozenChildrenRestUnlessForced)
{
    Timeline& inner = Add<Timeline>(*root);
    Add<ProbeNode>(inner, u"a");

    root->SetSuspendChildrenUpdate(true);
    EXPECT_EQ(Updated(), "");
    // The request travels from the child up to the suspended parent and holds for a single update.
    inner.ForceParentUpdate();
    EXPECT_EQ(Updated(), "a");
    EXPECT_EQ(Updated(), "");
    root->SetSuspendChildrenUpdate(false);

    inner.Frozen = true;
    inner.SetFrozenSnapshotDrawn(true);
    EXPECT_EQ(Updated(), "");
    // Forcing from the root gets through to the child of the frozen timeline, though the snapshot
    // would otherwise let it rest.
    root->ForceChildrenUpdate();
    EXPECT_EQ(Updated(), "a");
    inner.Frozen = false;
    EXPECT_EQ(Updated(), "a");
}

TEST_F(UpdateTest, ChangesDuringAPassAreCarriedOutInOrderByTheNextUpdate)
{
    // The request comes after a layer child, so that the end of a layer must not have ended the pass.
    AddLayer(u"a", 0, -1);
    AddLayer(u"b", -1, 0);
    ProbeNode& c = Add<ProbeNode>(*root, u"c");
    const Ref<Node> d = MakeProbe(u"d");
    Once(c, [&] {
        EXPECT_FALSE(root->Attach(d.Get()));
        // The temporary reference ends with this statement, so the waiting request must itself
        // keep the node alive until it is replayed.
        EXPECT_FALSE(root->AttachBefore(&c, MakeProbe(u"e").Get()));
        EXPECT_FALSE(root->AttachAfter(&c, MakeProbe(u"f").Get()));
        EXPECT_FALSE(root->Detach(&c));
    });

    TraceCapture traces;
    EXPECT_EQ(Updated(), "abc");
    EXPECT_EQ(traces.GetText(), "Trying to attach during Update/Render pass.  Deferring attach\n"
                                "Trying to attach during Update/Render pass.  Deferring attach\n"
                                "Trying to attach during Update/Render pass. Deferring attach\n"
                                "Trying to detach during Update/Render pass.  Deferring detach\n");
    // Replaying in order turns abc into abcd, then abecd, then abecfd, and removing c leaves
    // abefd. Had the detach gone first, e and f would have lost the neighbour they are placed by.
    EXPECT_EQ(Updated(), "abefd");

    // A draw defers changes as an update does: the five nodes are still drawn, and the next update
    // finds none.
    static_cast<ProbeNode&>(*d).onDrawSetup = [&] { EXPECT_FALSE(root->DetachAll()); };
    device.DrawScene(*root);
    EXPECT_EQ(device.Take({"Draw"}).size(), 5u);
    EXPECT_EQ(Updated(), "");
}

TEST_F(UpdateTest, WaitingRequestsDisturbNoOtherTimelineAndDieWithTheirOwn)
{
    Timeline& hidden = Add<Timeline>(*root);
    const Ref<Node> waiting = new Node;
    Once(Add<ProbeNode>(hidden), [&] { hidden.Attach(waiting.Get()); });
    ProbeNode& remover = Add<ProbeNode>(*root);
    Updated();

    // A disabled timeline is not updated, so its request stays in the list. It must neither mark
    // the scene dirty on each frame nor let go of the node it holds.
    hidden.Enabled = false;
    Dirty::ClearDirty();
    Updated();
    EXPECT_FALSE(Dirty::IsDirty());
    EXPECT_FALSE(waiting->IsUnique());

    // Replaying the first of these destroys a timeline whose request lies before them in the list.
    Once(remover, [&] {
        root->Detach(&hidden);
        root->Attach(MakeProbe(u"late").Get());
    });
    Updated();
    EXPECT_EQ(Updated(), "late");
    EXPECT_TRUE(waiting->IsUnique());
}

TEST_F(UpdateTest, ABatchAndADeepCloneRebuildOnce)
{
    root->BeginNodeUpdate();
    for (const char16_t* name : {u"a", u"b", u"c"})
        Add<ProbeNode>(*root, name);
    root->EndNodeUpdate();
    EXPECT_EQ(root->rebuilds, 1);

    // The copied tree replaces the original, which is released here; the count below is that of
    // the clone.
    root = zandel_cast<CountingTimeline>(root->CloneTree());
    EXPECT_EQ(Updated(), "abc");
    EXPECT_EQ(root->rebuilds, 1);

    TraceCapture traces(false);
    root->DepthSort = true;
    // Front is index 0: abc becomes cab, and the node now at index 1 is a, whose move to the back
    // gives cba. Each move rebuilds once, hence 1 + 2 = 3.
    root->GetChildren()[2]->SendToFront();
    root->GetChildren()[1]->SendToBack();
    EXPECT_EQ(Updated(), "cba");
    EXPECT_EQ(root->rebuilds, 3);
    EXPECT_EQ(traces.Count("Depth sorting is enabled; node maybe re-ordered due to depth\n"), 2);
}

TEST_F(UpdateTest, AFrameInTheMiddleOfABatchDoesNotReachFreedChildren)
{
    Node& light = Add<AmbientLight>(*root);
    Add<ProbeNode>(*root, u"a");
    Updated();

    root->BeginNodeUpdate();
    // With the batch open the detach does not rebuild at once, so the tree from the last update
    // may still list the light. Neither the draw nor the update that follows may touch it.
    root->Detach(&light);
    device.DrawScene(*root);
    EXPECT_EQ(device.Take({"PushAmbientLight", "Draw"}), Calls{"Draw a"});
    EXPECT_EQ(Updated(), "a");
}

TEST_F(UpdateTest, AFrameInTheMiddleOfABatchLeavesTheBatchOpen)
{
    root->BeginNodeUpdate();
    Add<ProbeNode>(*root, u"a");
    EXPECT_EQ(Updated(), "a");

    // The update in between may have rebuilt by itself, so the count is taken afresh. The two adds
    // must not raise it, and the end of the batch raises it by one.
    const int rebuilds = root->rebuilds;
    Add<ProbeNode>(*root, u"b");
    Add<ProbeNode>(*root, u"c");
    EXPECT_EQ(root->rebuilds, rebuilds);
    root->EndNodeUpdate();
    EXPECT_EQ(root->rebuilds, rebuilds + 1);
    EXPECT_EQ(Updated(), "abc");
}

TEST_F(UpdateTest, BatchesDoNotNest)
{
    if (!ZANDEL_ASSERTIONS)
        GTEST_SKIP() << "assertions are off in this build";

    root->BeginNodeUpdate();
    // The death test runs its statement in a child process, so here the first batch is still open
    // and the next line can close it.
    EXPECT_DEATH(root->BeginNodeUpdate(), "BeginNodeUpdate came twice without EndNodeUpdate");
    root->EndNodeUpdate();
    EXPECT_DEATH(root->EndNodeUpdate(), "EndNodeUpdate came without BeginNodeUpdate");
}

TEST_F(UpdateTest, ASteadyFrameAllocatesNothing)
{
    root->TimelineInFrame = 0.0f;
    root->TimelineDuration = 3.0f;
    Add<Camera>(*root);
    Add<AmbientLight>(*root);
    Add<ParallelLight>(*root);
    Timeline& sorted = Add<Timeline>(*root);
    sorted.DepthSort = true;
    sorted.DepthSortLevel = 2;
    Timeline& interleaved = Add<Timeline>(*root);
    interleaved.SetDrawPolicy(DrawPolicy::Interleaved);
    for (int i = 0; i < 40; ++i) {
        // Odd rows go to the depth-sorted timeline and even ones to the interleaved one, 20 each,
        // so both ways of drawing are measured.
        Timeline& row = Add<Timeline>(i % 2 ? sorted : interleaved);
        row.InFrame = 0.0f;
        row.TimelineInFrame = 0.0f;
        ProbeNode& leaf = Add<ProbeNode>(row);
        Animate(leaf.Position, {{0, 0, -1}, {0, 0, -2}, {0, 0, -3}});
        leaf.AddMask(MakeSquareMask(0, 1));
    }

    GraphicsDevice nullDevice;
    const auto runFrame = [&] {
        root->UpdateSynchronous(nullDevice, 0.02f);
        nullDevice.BeginScene();
        nullDevice.DrawSetup(root.Get());
        nullDevice.EndScene(true);
        nullDevice.Present();
    };
    // The first frame may allocate while buffers grow to size; counting starts after it.
    runFrame();

    const AllocationCounter allocations;
    for (int frame = 0; frame < 20; ++frame)
        runFrame();
    EXPECT_EQ(allocations.GetCount(), 0u);
    // One draw for each of the 40 leaves proves that the frames had work to do and did not pass by
    // skipping it.
    EXPECT_EQ(nullDevice.GetOpaqueDrawList().GetCount(), 40u);
}

} // namespace
} // namespace lumora::test
