/*
 * Checks the order in which a frame draws its nodes and the device calls made in between. Probe
 * nodes are set up on a recording device, which queues them in an opaque and a transparent list;
 * ending the scene replays those lists, and the tests compare the recorded calls. Further tests
 * cover depth sorting, mask chains and the assertions that guard an open scene.
 */
#include "support/SceneBuilder.h"

#include <gtest/gtest.h>

namespace lumora::test {
namespace {

using namespace zandel;

class DrawTest : public testing::Test {
protected:
    /// Adds a node that is set up after those added before it.
    ProbeNode& AddOnTop(const char16_t* name, DrawPass::Enum passes = DrawPass::Opaque)
    {
        ProbeNode& node = Add<ProbeNode>(*root, name);
        node.passes = passes;
        // A plain Add puts the newest node first in set-up order, so the node has to be moved to
        // the other end.
        node.SendToFront();
        return node;
    }

    template <class T = ProbeNode>
    static T& AddAtDepth(Node& parent, const char16_t* name, float z)
    {
        T& node = Add<T>(parent, name);
        node.Position = Vector3(0, 0, z);
        return node;
    }

    static void SortByDepth(Timeline& timeline, int levels)
    {
        timeline.DepthSort = true;
        timeline.DepthSortLevel = levels;
    }

    /// The names of the nodes in the order in which a frame draws them.
    std::string DrawOrder()
    {
        device.RunFrame(*root);
        std::string order;
        // Adding order.empty() skips the space before the first name only; later names keep theirs
        // as separator, so "Draw a" and "Draw b" become "a b".
        for (const std::string& call : device.Take({"Draw"}))
            order += call.substr(call.find(' ') + order.empty());
        return order;
    }

    Mask* NameMask(const Ref<Mask>& mask, const char* name)
    {
        // Returns a bare pointer, so the caller's reference has to keep the mask alive until
        // something else holds it.
        device.maskNames[mask.Get()] = name;
        return mask.Get();
    }

    Calls Replay(bool clear = false)
    {
        root->Update(device, 0.0f);
        device.BeginScene();
        device.DrawSetup(root.Get());
        // Drops the calls made during set-up, so that the result holds just what EndScene does.
        device.Take();
        device.EndScene(clear);
        return device.Take();
    }

    RecordingDevice device;
    Ref<Timeline> root = new Timeline;
};

TEST_F(DrawTest, PaintersOrderMergesBothListsByDrawIndex)
{
    ProbeNode& a = AddOnTop(u"a");
    AddOnTop(u"b", DrawPass::Transparent);
    // This node enters both lists under the same draw index, and its opaque draw comes first.
    AddOnTop(u"c", DrawPass::Both);
    AddOnTop(u"d");
    EXPECT_EQ(Replay(true),
              (Calls{"Clear", "ApplyViewport 0 0 800 480", "SetDepthTestEnabled 0", "SetDepthWriteEnabled 0",
                     "SetBlendingEnabled 1", "Draw a", "DrawTransparent b", "Draw c", "DrawTransparent c", "Draw d"}));
    EXPECT_EQ(a.lastOrder, -1.0f);
}

TEST_F(DrawTest, DepthBufferModeDrawsOpaqueFrontToBackThenTransparentBackToFront)
{
    ProbeNode& a = AddOnTop(u"a");
    ProbeNode& b = AddOnTop(u"b", DrawPass::Transparent);
    AddOnTop(u"c");
    ProbeNode& d = AddOnTop(u"d", DrawPass::Transparent);
    device.SetDrawMode(DeviceDrawMode::OpaqueThenTransparent);
    EXPECT_EQ(Replay(), (Calls{"ApplyViewport 0 0 800 480", "SetDepthTestEnabled 1", "SetDepthWriteEnabled 1", "Draw c",
                               "Draw a", "Flush", "SetDepthTestEnabled 1", "SetDepthWriteEnabled 0",
                               "SetBlendingEnabled 1", "DrawTransparent b", "DrawTransparent d", "Flush",
                               "SetBlendingEnabled 0", "SetDepthWriteEnabled 1"}));
    // The order falls with the draw index: with four draws it is 1 - (index + 1) / 4, so a at
    // index 0 gets 0.75 and d at index 3 gets 0. Painter's order passes -1 instead.
    EXPECT_EQ(a.lastOrder, 0.75f);
    EXPECT_EQ(b.lastOrder, 0.5f);
    EXPECT_EQ(d.lastOrder, 0.0f);

    // With blending already on, the opaque pass has to turn it off first, and the frame leaves it
    // on at the end as it found it.
    device.SetBlendingEnabled(true);
    device.Take();
    device.DrawScene(*root);
    EXPECT_EQ(device.Take({"SetBlendingEnabled", "Flush"}),
              (Calls{"SetBlendingEnabled 0", "Flush", "SetBlendingEnabled 1", "Flush"}));

    // An unknown mode draws nothing, though the viewport is still applied.
    device.SetDrawMode(DeviceDrawMode::Enum(2));
    EXPECT_EQ(Replay(), Calls{"ApplyViewport 0 0 800 480"});
}

TEST_F(DrawTest, ADrawAppliesTheViewportItWasQueuedUnder)
{
    AddOnTop(u"a").onDrawSetup = [&] { device.SetViewport(1, 2, 3, 4); };
    AddOnTop(u"b").onDrawSetup = [&] { device.SetViewport(0, 0, 9, 9); };
    device.RunFrame(*root);
    EXPECT_EQ(device.Take({"ApplyViewport", "Draw"}),
              (Calls{"ApplyViewport 0 0 9 9", "ApplyViewport 1 2 4 6", "Draw a", "Draw b"}));
}

TEST_F(DrawTest, EntriesCanBeTakenBackOrSkipped)
{
    DrawList& list = device.GetOpaqueDrawList();
    // Popping an empty list has no effect.
    list.PopDraw();
    list.PushDraw(&AddOnTop(u"skipped"), 0);
    list[0].skip = true;
    list.PushDraw(&AddOnTop(u"drawn"), 1);
    list.PushDraw(&AddOnTop(u"popped"), 2).flags = DrawParams::Mesh;
    list.PopDraw();
    device.EndScene(false);
    EXPECT_EQ(device.Take({"Draw"}), Calls{"Draw drawn"});
    // A popped entry had the Mesh flag set; a newly pushed one must start without flags.
    EXPECT_EQ(list.PushDraw(root.Get(), 2).flags, 0u);
}

TEST_F(DrawTest, HighlightCoversTheHighlightedSubtreeOnly)
{
    Timeline& group = Add<Timeline>(*root);
    group.Highlight = Color(1, 0, 0, 0.5f);
    std::string lit;
    // The plain Add puts "before" ahead of the group and AddOnTop puts "after" behind it, so the
    // highlight is seen being switched on and off again.
    for (ProbeNode* node : {&AddOnTop(u"after"), &Add<ProbeNode>(group, u"inside"), &Add<ProbeNode>(*root, u"before")})
        node->onDrawSetup = [&, node] { lit += device.IsHighlightEnabled() ? NameOf(*node) : ""; };

    device.RunFrame(*root);
    EXPECT_EQ(lit, "inside");
    // The opacity passed in scales the alpha: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(device.GetHighlightColor(0.5f), Color(1, 0, 0, 0.25f));

    group.Highlight = Color::None;
    device.RunFrame(*root);
    EXPECT_EQ(device.GetHighlightedNode(), nullptr);
}

TEST_F(DrawTest, DepthSortDrawsFarthestFirstAndDropsWhatIsBehindTheCamera)
{
    SortByDepth(*root, 1);
    // The view moves everything by -100, so far lies at -10 and near at -1. What ends up at 0 or
    // above, such as level and behind, is dropped.
    device.view = Matrix4::FromTranslation({0, 0, -100});
    AddAtDepth(*root, u"far", 90);
    AddAtDepth(*root, u"near", 99);
    AddAtDepth(*root, u"tie2", 95);
    AddAtDepth(*root, u"tie1", 95);
    AddAtDepth(*root, u"level", 100);
    AddAtDepth(*root, u"behind", 150);
    // What is sorted by is the node's origin, not its content.
    AddAtDepth(*root, u"pivoted", 97).PivotPosition = Vector3(0, 0, -50);
    // Equal depths keep their set-up order, in which the later added tie1 comes first.
    EXPECT_EQ(DrawOrder(), "far tie1 tie2 pivoted near");

    // Level 0 turns sorting off: nodes are drawn in set-up order, newest first, and none is
    // dropped.
    root->DepthSortLevel = 0;
    EXPECT_EQ(DrawOrder(), "pivoted behind level tie1 tie2 near far");
}

TEST_F(DrawTest, SortLevelDecidesWhetherANestedTimelineIsOneItem)
{
    AddAtDepth(*root, u"middle", -5);
    Timeline& group = AddAtDepth<Timeline>(*root, u"group", -4);
    AddAtDepth(group, u"far", -6);
    AddAtDepth(group, u"near", 3);

    // In the root's space far is at -4 - 6 = -10 and near at -4 + 3 = -1. At level 1 the group
    // counts as one item at -4, after middle at -5; at level 2 its children are sorted among the
    // root's.
    SortByDepth(*root, 1);
    EXPECT_EQ(DrawOrder(), "middle near far");
    SortByDepth(*root, 2);
    EXPECT_EQ(DrawOrder(), "far middle near");
    // A mask applies to the group as a whole, so its children can no longer be spread among other
    // nodes.
    group.AddMask(MakeSquareMask(0, 1));
    EXPECT_EQ(DrawOrder(), "middle near far");

    // A sort of its own, large enough to move the lists under the outer one.
    group.RemoveAllMasks();
    // With a sort of its own the group is one item again, and inside it far comes first, then the
    // hundred nodes at -4, then near.
    SortByDepth(group, 1);
    AddAtDepth(*root, u"front", -1);
    std::string many;
    for (int i = 0; i < 100; ++i, many += " x")
        AddAtDepth(group, u"x", 0);
    EXPECT_EQ(DrawOrder(), "middle far" + many + " near front");
}

TEST_F(DrawTest, MaskChainsSwitchWithTheFewestDraws)
{
    const Ref<Mask> m1 = new Mask, m2 = new Mask, m3 = new Mask;
    MaskList masks;
    masks.PopMask(nullptr);
    EXPECT_EQ(masks.GetCurrentMaskIndex(), -1);
    masks.PushMask(NameMask(m1, "1"), {}, {});
    masks.PushMask(NameMask(m2, "2"), {}, {});
    EXPECT_EQ(masks.GetCurrentMaskIndex(), 1);
    masks.PopMask(m2.Get());
    EXPECT_EQ(masks.GetCurrentMaskIndex(), 0);
    masks.PushMask(NameMask(m3, "3"), {}, {});
    // Pushing after a pop starts a new chain that repeats the masks still active: 1 is stored
    // again at index 2, and 3 follows at index 3. The old chain stays valid for draws already
    // queued under it.
    EXPECT_EQ(masks.GetCurrentMaskIndex(), 3);

    // Repeating index 1 costs nothing. Going from 0 to 3 keeps mask 1 entered although it is
    // stored at another index, because both entries name the same mask.
    for (const int index : {1, 1, 0, 3, -1})
        masks.PushMaskIndex(device, index);
    EXPECT_EQ(device.Take(), (Calls{"Flush", "Enter 1", "Enter 2", "Flush", "Leave 2", "Flush", "Enter 3", "Flush",
                                    "Leave 3", "Leave 1"}));
}

TEST_F(DrawTest, TheMaskHistoryIsBounded)
{
    constexpr int Depth = 1024, Snapshots = 512;
    MaskList masks;
    for (int i = 1; i < Depth; ++i)
        masks.PushMask(nullptr, {}, {});
    // Each push after a pop stores the whole chain of 1024 again, so the first ends at index 1023
    // and the second at 2047. After 512 such copies a push yields NoMask, and the pop that follows
    // it must still balance.
    for (int snapshot = 0; snapshot <= Snapshots; ++snapshot) {
        masks.PushMask(nullptr, {}, {});
        ASSERT_EQ(masks.GetCurrentMaskIndex(), snapshot < Snapshots ? (snapshot + 1) * Depth - 1 : MaskList::NoMask);
        masks.PopMask(nullptr);
    }
}

TEST_F(DrawTest, ClonesThatShareAMaskAreEachClippedInTheirOwnPlace)
{
    root->AddMask(NameMask(MakeSquareMask(0, 100), "outer"));
    ProbeNode& original = AddOnTop(u"item");
    original.AddMask(NameMask(MakeSquareMask(0, 1), "inner"));
    const Ref<ProbeNode> clone = zandel_cast<ProbeNode>(original.Clone());
    clone->Position = Vector3(50, 0, 0);
    // The attached clone is set up first, hence the offset of 50 in the first entry of the inner
    // mask. The mask is left and entered again for the original because its matrix differs, even
    // though the mask object is the same.
    root->Attach(clone.Get());

    device.RunFrame(*root);
    EXPECT_EQ(device.Take({"Enter", "Leave", "Draw"}),
              (Calls{"Enter outer", "Enter inner", "Draw item", "Leave inner", "Enter inner", "Draw item"}));
    EXPECT_EQ(device.enteredMasks.at(1).worldViewProjection[12], 50.0f);
    EXPECT_EQ(device.enteredMasks.at(2).worldViewProjection[12], 0.0f);
}

TEST_F(DrawTest, ANodeThatTheOpenSceneQueuedStaysUntilEndScene)
{
    if (!ZANDEL_ASSERTIONS)
        GTEST_SKIP() << "assertions are off in this build";

    ProbeNode& queued = AddOnTop(u"a");
    root->Update(device, 0.0f);
    device.BeginScene();
    device.DrawSetup(root.Get());
    {
        // A node that was never queued may be destroyed while the scene is open.
        const Ref<Node> unqueued = new ProbeNode;
    }
    // The death test runs in a child process, so in this one the node is still attached and can be
    // detached after EndScene has emptied the lists.
    EXPECT_DEATH(root->Detach(&queued), "a node that the open scene has queued was destroyed");
    device.EndScene(false);
    EXPECT_TRUE(root->Detach(&queued));
}

TEST_F(DrawTest, ASceneDoesNotBeginInTheMiddleOfADepthSort)
{
    if (!ZANDEL_ASSERTIONS)
        GTEST_SKIP() << "assertions are off in this build";

    Timeline& sorted = Add<Timeline>(*root);
    SortByDepth(sorted, 1);
    // The callback runs while the children of the sorted timeline are being set up, which puts
    // BeginScene inside the sort.
    AddAtDepth(sorted, u"a", -1.0f).onDrawSetup = [&] { device.BeginScene(); };
    EXPECT_DEATH(device.RunFrame(*root), "a scene began in the middle of a depth sort");
}

TEST(DrawList, QueuesNothingBeforeItIsBoundToItsMasks)
{
    if (!ZANDEL_ASSERTIONS)
        GTEST_SKIP() << "assertions are off in this build";

    // Made on its own rather than by a device, so no mask list has been bound to it.
    DrawList list;
    EXPECT_DEATH(list.PushDraw(nullptr, 0), "a draw was queued before Initialize bound the mask list");
}

} // namespace
} // namespace lumora::test
