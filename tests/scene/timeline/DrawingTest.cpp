/*
 * Draws small timeline trees against a recording device and checks the calls and device state that
 * result, from the set-up order to masks, cameras and viewports. Tests hang nodes below one root,
 * run an update and a draw set-up, and then compare the recorded calls or what a probe node saw
 * from its callback. State that is put back when the set-up ends can be seen only from such a
 * callback. The centralising tests reuse the same fixture with a camera and a panel added.
 */
#include "support/MathAssertions.h"
#include "support/SceneBuilder.h"

#include <lumora/scene/nodes/Light.h>

namespace lumora::test {
namespace {

using namespace zandel;

class DrawingTest : public testing::Test {
protected:
    /// The nodes that a scene has queued stay until it ends.
    void TearDown() override { device.EndScene(false); }

    // An empty list of names returns the calls unfiltered, so tests that pass none compare the
    // whole sequence.
    Calls SetUpScene(std::initializer_list<std::string_view> names = {})
    {
        root->Update(device, 0.0f);
        // Discards what the update recorded, so the result holds only calls made from BeginScene
        // onwards.
        device.Take();
        device.BeginScene();
        device.DrawSetup(root.Get());
        return device.Take(names);
    }

    std::string SetUpOrder()
    {
        std::string order;
        // Adding order.empty() skips the space for the first call only: "DrawSetup back" gives
        // "back", and the next call gives " front" with its space as the separator.
        for (const std::string& call : SetUpScene({"DrawSetup"}))
            order += call.substr(call.find(' ') + order.empty());
        return order;
    }

    // The first leaf named is the front one, so a row of A1 and A2 is set up as A2, then A1.
    static Timeline& AddRow(Node& parent, std::initializer_list<const char16_t*> leaves)
    {
        Timeline& row = Add<Timeline>(parent);
        for (const char16_t* name : leaves)
            Add<ProbeNode>(row, name);
        return row;
    }

    RecordingDevice device;
    Ref<Timeline> root = new Timeline;
};

TEST_F(DrawingTest, ChildrenAreSetUpBackToFrontInsideTheTimelinesState)
{
    EXPECT_EQ(SetUpScene(), (Calls{"PushCameraDepth 1", "SetCameraDepth 1", "PopCameraDepth 1"}));

    ProbeEffect effect;
    root->AddEffect(&effect);
    root->Name = String(u"root");
    // Changes the depth calls from 1, as the empty timeline gave above, to 0.
    root->TwoDimension = false;
    Add<ProbeNode>(*root, u"front");
    Add<Camera>(*root, u"first");
    Add<Camera>(*root, u"second");
    Add<AmbientLight>(*root, u"sky");
    Add<ProbeNode>(*root, u"hidden").Visible = false;
    Add<ProbeNode>(*root, u"back");
    // Only the first camera is pushed, and the hidden node is skipped. The pops do not mirror the
    // pushes: the light goes on before the effect and also comes off before it.
    EXPECT_EQ(SetUpScene(), (Calls{"PushCamera first", "PushCameraDepth 0", "SetCameraDepth 0", "PushAmbientLight sky",
                                   "PushEffect root", "DrawSetup back", "DrawSetup front", "PopAmbientLight",
                                   "PopEffect root", "PopCameraDepth 0", "PopCamera"}));
}

TEST_F(DrawingTest, TheDepthTestIsInheritedUnlessATimelineChooses)
{
    root->DepthTest = 1;
    std::string requested;
    for (const int choice : {-1, 2, -1, 0}) {
        Timeline& group = Add<Timeline>(*root);
        group.DepthTest = choice;
        Add<ProbeNode>(group).onDrawSetup = [&] { requested += device.IsDepthTestRequested() ? '1' : '0'; };
    }
    SetUpScene();
    // Groups run from the last added to the first: 0 gives '0', -1 takes the root's 1, 2 gives
    // '0', and -1 gives '1' again, so a group's choice does not leak into its sibling.
    EXPECT_EQ(requested, "0101");
    EXPECT_FALSE(device.IsDepthTestRequested());
}

TEST_F(DrawingTest, MasksAreScaledByTheLayoutThenPlacedViewedAndProjectedOnce)
{
    root->AddMask(MakeSquareMask(0, 1));
    // A height of 0 allows no ratio for the layout, so y must stay unscaled.
    root->Dimensions = SizeT<int>(100, 0);
    root->SetLayoutSizeOffset({200, 50, 0});
    root->Position = Vector3(10, 0, 0);
    Add<ProbeNode>(*root);
    device.view = Matrix4::FromTranslation({100, 0, 0});
    device.projection = Matrix4::FromScale({2, 2, 2});

    device.RunFrame(*root);
    // For x, the layout scales 1 by (100 + 200) / 100 = 3, the position makes it 13, the view 113
    // and the projection 226. For y, 1 is only doubled. A step applied twice would change these
    // numbers.
    EXPECT_TRUE(IsNear(device.enteredMasks.at(0).worldViewProjection * Vector3(1, 1, 0), {226, 2, 0}));
    EXPECT_EQ(device.enteredMasks[0].viewport, device.GetViewport());
    EXPECT_EQ(device.GetMaskList().GetCurrentMaskIndex(), -1);
}

TEST_F(DrawingTest, TheRenderCameraIsTheNearestOwnOneElseTheDevices)
{
    Timeline& middle = Add<Timeline>(*root);
    const Timeline& inner = Add<Timeline>(middle);
    EXPECT_FALSE(inner.GetRenderCamera());

    device.cameras.emplace_back(new Camera);
    SetUpScene();
    EXPECT_EQ(inner.GetRenderCamera(), device.cameras[0]);
    // No set-up runs from here on, so the lookup must follow the tree as it stands and not a
    // camera remembered from the last draw.
    Camera& outer = Add<Camera>(*root);
    Camera& nearer = Add<Camera>(middle);
    EXPECT_EQ(inner.GetRenderCamera(), &nearer);
    // The test holds no Ref to this camera, so nearer must not be used after the detach.
    middle.Detach(&nearer);
    EXPECT_EQ(inner.GetRenderCamera(), &outer);
}

TEST_F(DrawingTest, TheInterleavedPolicyTakesOneLeafOfEachRowInTurn)
{
    root->SetDrawPolicy(DrawPolicy::Interleaved);
    Add<ProbeNode>(*root, u"front");
    Timeline& a = AddRow(*root, {u"A1", u"A2"});
    AddRow(*root, {});
    // Held by a Ref because the row is examined after the root has let go of it.
    const Ref<Timeline> b = &AddRow(*root, {u"B1", u"B2", u"B3"});
    Add<ProbeNode>(*root, u"back");
    // The root's own leaves come first, then one leaf from each row in turn, starting at the back.
    // The empty row takes no turn, and B goes on alone once A has run out.
    EXPECT_EQ(SetUpOrder(), "back front B3 A2 B2 A1 B1");
    EXPECT_EQ(SetUpScene({"EnableBatching"}), (Calls{"EnableBatching 1", "EnableBatching 0"}));

    // Nested rows are descended into, unless they are hidden or interleave themselves.
    AddRow(a, {u"N1", u"N2"});
    AddRow(a, {u"hidden"}).Opacity = 0.0f;
    AddRow(a, {u"I1", u"I2"}).SetDrawPolicy(DrawPolicy::Interleaved);
    // The row that interleaves itself counts as one turn, so I2 and I1 stay together between B3
    // and B2. The plain nested row is flattened into N2 and N1, each with a turn of its own.
    EXPECT_EQ(SetUpOrder(), "back front B3 I2 I1 B2 N2 B1 N1 A2 A1");

    // Its leaves are still enabled from the last frame.
    a.Enabled = false;
    EXPECT_EQ(SetUpOrder(), "back front B3 B2 B1");
    root->Detach(b.Get());
    // Neither the tree nor the lists built for interleaving may keep the row alive.
    EXPECT_TRUE(b->IsUnique());
    EXPECT_EQ(SetUpOrder(), "back front");
}

class CentralizeTest : public DrawingTest {
protected:
    CentralizeTest()
    {
        camera.SetupDistance(1000.0f, 800.0f, 480.0f);
        panel.SetCentralizeHorizontally(true);
        panel.SetCentralizeVertically(true);
    }

    // Both nodes are created by member initialisers, so they exist before the constructor's body
    // sets them up. The camera is also the device's camera once a test adds it there.
    Camera& camera = Add<Camera>(*root);
    Timeline& panel = Add<Timeline>(*root);
};

TEST_F(CentralizeTest, TheViewportGrowsUntilThePointIsItsMiddle)
{
    device.cameras.emplace_back(&camera);
    const auto around = [&](float x, float y) {
        RectangleT<int> viewport;
        panel.GetCentralizedViewport(device, {x, y}, viewport);
        return viewport;
    };
    // Rectangles are left, top, right and bottom, while the point's y runs upwards. For (600, 300)
    // the right edge moves to 1200, and the top to -120 so that the middle is 180 = 480 - 300. The
    // opposite edges stay put.
    EXPECT_EQ(around(400, 240), RectangleT<int>(0, 0, 800, 480));
    EXPECT_EQ(around(600, 300), RectangleT<int>(0, -120, 1200, 480));
    EXPECT_EQ(around(100, 40), RectangleT<int>(-600, 0, 800, 880));
    panel.SetCentralizeVertically(false);
    EXPECT_EQ(around(100, 400), RectangleT<int>(-600, 0, 800, 480));
}

TEST_F(CentralizeTest, TheCameraFacesTheTimelineWhileItIsSetUpAndIsThenRestored)
{
    camera.Ortho = true;
    camera.NearClip = 1.0f;
    camera.FarClip = 2.0f;
    const float fov = camera.VerticalFOV.GetValue();
    panel.Position = Vector3(550, -350, 0);
    panel.Dimensions = SizeT<int>(100, 100);
    device.SetViewport(0, 0, 400, 240);

    RectangleT<int> viewport;
    Vector3 eye;
    // Viewport and eye are read inside the child's set-up, because the panel has restored both by
    // the time SetUpScene returns.
    Add<ProbeNode>(panel).onDrawSetup = [&] {
        viewport = device.GetViewport();
        eye = camera.GetWorldMatrix().GetTranslation();
    };
    SetUpScene();
    // The panel's centre is (550 + 50, 350 - 50) = (600, 300) with y turned upwards. That needs
    // (0, -120, 1200, 480) on the 800 by 480 screen, halved here for a viewport of 400 by 240.
    EXPECT_EQ(viewport, RectangleT<int>(0, -60, 600, 240));
    EXPECT_TRUE(IsNear(eye, {600, 300, 1000}));

    const RectangleT<int> outer(0, 0, 400, 240);
    EXPECT_EQ(device.GetViewport(), outer);
    EXPECT_TRUE(IsNear(camera.GetWorldMatrix().GetTranslation(), {400, 240, 1000}));
    EXPECT_TRUE(IsNear(camera.Viewport.GetValue(), {0, 0, 800, -480}));
    EXPECT_EQ(camera.VerticalFOV.GetValue(), fov);
    EXPECT_TRUE(camera.Ortho && camera.NearClip.GetValue() == 1.0f && camera.FarClip.GetValue() == 2.0f);

    // The callback overwrites viewport in each set-up, so equality with outer shows that a locked
    // viewport, and below a device without a size, leaves it unchanged.
    device.SetViewportLocked(true);
    SetUpScene();
    EXPECT_EQ(viewport, outer);
    device.SetViewportLocked(false);
    device.ResetSize({0, 0});
    SetUpScene();
    EXPECT_EQ(viewport, outer);
}

} // namespace
} // namespace lumora::test
