/*
 * Checks three kinds of timeline that work out their own transform: one that glides adopted
 * children between two places, one that turns towards the camera, and one that is projected onto
 * its parent's plane. The tests move parents and cameras, run a frame and compare the matrices
 * with hand-worked numbers. An animation node sits between a panel and its children, so it changes
 * the tree, and does so at a later update if the tree is being walked. Globe items read the
 * camera's world matrix, which must therefore be updated before them.
 */
#include "support/EngineTest.h"
#include "support/MathAssertions.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/scene/timeline/AnimationNode.h>
#include <lumora/scene/timeline/BillBoardedTimeline.h>
#include <lumora/scene/timeline/GlobeItemTimeline.h>

#include <cfloat>

namespace lumora::test {
namespace {

using namespace zandel;

// The sine and cosine of 45 degrees. A quaternion holds half the angle, so these values make a
// quarter turn; the order is x, y, z, w.
constexpr float Root2 = 0.70710678f;
constexpr Quaternion QuarterTurnAboutZ(0.0f, 0.0f, Root2, Root2);
constexpr Quaternion QuarterTurnAboutY(0.0f, Root2, 0.0f, Root2);

class AnimationNodeTest : public EngineTest {
protected:
    // With the default of 0 a frame recalculates the transforms without moving the animation on.
    void Frame(float elapsed = 0.0f)
    {
        BeginFrame(device);
        scene->Update(device, elapsed);
    }

    RecordingDevice device;
    Ref<Timeline> scene = new Timeline;
    Timeline& panel = Add<Timeline>(*scene, u"panel");
    ProbeNode& a = Add<ProbeNode>(panel, u"a");
    ProbeNode& b = Add<ProbeNode>(panel, u"b");
    Ref<AnimationPlayState> state = new AnimationPlayState;
    // Not in the tree until a test adopts or attaches it.
    Ref<AnimationNode> node = new AnimationNode(state.Get());
};

TEST_F(AnimationNodeTest, ChildrenGlideFromTheSampledPlaceToTheParents)
{
    panel.Position = Vector3(10.0f, 0.0f, 0.0f);
    panel.Opacity = RealFloat(0.8f);
    node->AdoptParentsChildren(&panel);
    Frame();
    // The start is sampled after a frame, when the panel's first place is in its world matrix.
    node->SampleStartPosition();
    const Matrix4 start = panel.GetWorldMatrix();

    panel.Position = Vector3(30.0f, 40.0f, 0.0f);
    panel.Rotation = QuarterTurnAboutZ;
    panel.Scale = Vector3(3.0f, 5.0f, 1.0f);
    panel.Opacity = RealFloat(0.4f);
    state->PlayRange(1.0f, 0.0f, 1.0f, 1.0f, AnimationPlayMode::Once, Interpolate::Linear, 0.0f);
    Frame(0.5f);
    // Halfway between the two places: a turn of 45 degrees, a scale of (2, 3) between (1, 1) and
    // (3, 5), and a move to (20, 20) between (10, 0) and (30, 40). The translation is in the last
    // row.
    const Matrix4 halfWay{{2 * Root2, 2 * Root2, 0, 0, -3 * Root2, 3 * Root2, 0, 0, 0, 0, 1, 0, 20, 20, 0, 1}};
    EXPECT_TRUE(IsNear(a.GetWorldMatrix(), halfWay, 1e-4f));
    EXPECT_FLOAT_EQ(a.GetOpacity(), 0.6f);

    Frame(0.5f);
    // At the end the panel alone puts the children in place, so the node between them must add
    // nothing.
    EXPECT_TRUE(IsNear(node->GetLocalMatrix(), Matrix4::Identity));
    EXPECT_FLOAT_EQ(a.GetOpacity(), 0.4f);

    state->SetPercentage(0.0f);
    Frame();
    EXPECT_TRUE(IsNear(a.GetWorldMatrix(), start, 1e-4f));
    EXPECT_FLOAT_EQ(a.GetOpacity(), 0.8f);
}

TEST_F(AnimationNodeTest, AdoptsOnceAndHandsBackInOrderEvenWhenThatEndsIt)
{
    panel.Dimensions = SizeT<int>(3, 4);
    // The node is already among the panel's children when it adopts, so it must pass over itself.
    panel.AttachBefore(&b, node.Get());
    node->AdoptParentsChildren(&panel);
    EXPECT_EQ(ChildNames(panel), "panelAnimationNodeSub");
    EXPECT_EQ(ChildNames(*node), "a b");
    EXPECT_EQ(node->Dimensions.GetValue(), SizeT<int>(3, 4));
    EXPECT_EQ(scene->GetNumberDescendantAnimationNodes(), 1u);

    AnimationNode& ownedByPanel = *node;
    // The panel now holds the last reference. Handing the children back drops it while the method
    // is still running, so ownedByPanel must not be used afterwards.
    node.Reset();
    ownedByPanel.UnAdoptParentsChildren();
    EXPECT_EQ(ChildNames(panel), "a b");
    EXPECT_EQ(a.GetParent(), &panel);
    EXPECT_EQ(scene->GetNumberDescendantAnimationNodes(), 0u);
}

TEST_F(AnimationNodeTest, DuringAPassTheNodesMoveInTheNextUpdate)
{
    // Called while the panel is updating its children, when moving them would change the list
    // being walked. The request therefore waits for the next frame.
    a.onUpdate = [&] { node->AdoptParentsChildren(&panel); };
    Frame();
    EXPECT_EQ(ChildNames(panel), "a b");

    // Twice over, since a request that is no longer due must do no harm.
    a.onUpdate = b.onUpdate = [&] { node->UnAdoptParentsChildren(); };
    Frame();
    EXPECT_EQ(ChildNames(*node), "a b");
    EXPECT_EQ(a.GetParent(), node.Get());

    Frame();
    EXPECT_EQ(ChildNames(panel), "a b");
    EXPECT_EQ(a.GetParent(), &panel);
    // No pending request may still hold the node after the repeated calls.
    EXPECT_TRUE(node->IsUnique());
}

TEST_F(AnimationNodeTest, AnotherAnimationNodeIsReportedAndAdoptedToo)
{
    TraceCapture traces(false);
    node->AdoptParentsChildren(&panel);
    const auto second = MakeRef<AnimationNode>(state.Get());
    second->AdoptParentsChildren(&panel);
    EXPECT_EQ(traces.Count("AdoptParentsChildren (94) child is an animation node: parent=0x"), 1) << traces.GetText();
    // The first node is the panel's only child by then. It is reported once but still moves below
    // the second.
    EXPECT_EQ(node->GetParent(), second.Get());
}

TEST_F(AnimationNodeTest, WithoutAStartAPlayStateOrAParentItStaysFinite)
{
    node->SampleStartPosition();
    node->Update(device, 0.0f);
    EXPECT_EQ(node->GetLocalMatrix(), Matrix4::Identity);

    panel.Position = Vector3(5.0f, 0.0f, 0.0f);
    node->AdoptParentsChildren(&panel);
    const Ref<Node> clone = node->Clone();
    panel.Attach(clone.Get());
    Frame();
    // The sample above was taken without a parent and gave no start, so the children shrink to a
    // zero scale rather than to invalid numbers. The clone leaves its parent's matrix as it is.
    EXPECT_EQ(a.GetWorldMatrix(), Matrix4::FromScale({}));
    EXPECT_TRUE(IsNear(clone->GetWorldMatrix(), panel.GetWorldMatrix()));
}

TEST_F(AnimationNodeTest, AParentThatHasFadedOutGivesTheChildrenNoOpacityOfTheirOwn)
{
    panel.Opacity = RealFloat(0.0f);
    node->AdoptParentsChildren(&panel);
    Frame();
    node->SampleStartPosition();
    state->PlayRange(1.0f, 0.0f, 1.0f, 1.0f, AnimationPlayMode::Once, Interpolate::Linear, 0.0f);
    Frame(0.5f);
    // The node normally offsets its parent's opacity, but no factor can do that for 0, so its own
    // stays 1 and the children remain as faded as the panel.
    EXPECT_EQ(float(node->Opacity.GetValue()), 1.0f);
    EXPECT_EQ(a.GetOpacity(), panel.GetOpacity());
}

class GlobeTest : public testing::Test {
protected:
    GlobeTest() { device.cameras.push_back(camera); }

    // The camera is outside the controller's tree and has to be updated by hand, before the items
    // that are placed by its position.
    void Frame()
    {
        camera->Update(device, 0.0f);
        controller->Update(device, 0.0f);
    }

    RecordingDevice device;
    Ref<Camera> camera = new Camera;
    Ref<Timeline> controller = new Timeline;
};

TEST_F(GlobeTest, ABillboardFacesTheCameraAndGrowsWithItsDistance)
{
    camera->SetupDistance(1000.0f, 800.0f, 480.0f);
    camera->Position = Vector3(400.0f, 240.0f, 1000.0f);
    auto& billboard = Add<BillBoardedTimeline>(*controller);
    billboard.Position = Vector3(400.0f, 240.0f, -1000.0f);
    Frame();
    EXPECT_EQ(billboard.GetLocalMatrix(), Matrix4::Identity) << "it has no children yet";

    Add<TransformNode>(billboard);
    Frame();
    // The billboard is 2000 from a camera set up for 1000, hence a scale of 2 in x and y. The
    // depth is not scaled.
    EXPECT_TRUE(IsNear(billboard.Scale.GetValue(), {2.0f, 2.0f, 1.0f}, 1e-3f));

    camera->Rotation = QuarterTurnAboutY;
    camera->Position = Vector3(3400.0f, 240.0f, -1000.0f);
    Frame();
    // The distance is now 3400 - 400 = 3000 along x, hence a scale of 3, and the axes follow the
    // camera's quarter turn.
    EXPECT_TRUE(IsNear(billboard.GetWorldMatrix(), {{0, 0, -3, 0, 0, 3, 0, 0, 1, 0, 0, 0, 400, 240, -1000, 1}}, 1e-2f));

    controller->Rotation = Quaternion(0.0f, 1.0f, 0.0f, 0.0f);
    controller->Position = Vector3(2800.0f, 0.0f, -2000.0f);
    Frame();
    // The controller's half turn puts the billboard at (2800 - 400, 240, -2000 + 1000), only 1000
    // from the camera, so the scale is 1. It still faces the camera, whatever way its parent is
    // turned.
    EXPECT_TRUE(
        IsNear(billboard.GetWorldMatrix(), {{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 2400, 240, -1000, 1}}, 1e-2f));

    camera->Viewport = Rectangle();
    billboard.Position = Vector3();
    Frame();
    EXPECT_EQ(billboard.GetLocalMatrix(), Matrix4::Identity) << "the screen is at the eye";
}

TEST_F(GlobeTest, ItemsAreNumberedByTheirPlaceAmongAllChildren)
{
    auto& billboard = Add<BillBoardedTimeline>(*controller);
    auto& a = Add<GlobeItemTimeline>(billboard);
    Add<TransformNode>(billboard);
    auto& b = Add<GlobeItemTimeline>(billboard);
    billboard.UpdateChildrenZOrder();
    EXPECT_EQ(a.GetZOrder(), 0.1f);
    // The plain node in second place uses up 0.2, although it has no order itself.
    EXPECT_EQ(b.GetZOrder(), 3 * 0.1f);

    // Sending a child to an end renumbers the others too, without another call to
    // UpdateChildrenZOrder().
    EXPECT_TRUE(billboard.SendChildToFront(&b));
    EXPECT_EQ(b.GetZOrder(), 0.1f);
    EXPECT_EQ(a.GetZOrder(), 0.2f);
    EXPECT_TRUE(billboard.SendChildToBack(&b));
    EXPECT_EQ(a.GetZOrder(), 0.1f);
}

TEST_F(GlobeTest, AnItemLiesWhereTheLineOfSightCrossesItsParentsPlane)
{
    camera->Position = Vector3(0.0f, 0.0f, 10.0f);
    auto& plane = Add<Timeline>(*controller);
    auto& item = Add<GlobeItemTimeline>(plane);
    item.SetGlobePlacement(true);
    item.UpdateZOrder(0.5f);
    item.Scale = Vector3(3.0f, 3.0f, 3.0f);
    item.PivotPosition = Vector3(0.0f, -2.0f, 0.0f);
    item.Rotation = QuarterTurnAboutZ;
    item.Position = Vector3(0.0f, 0.0f, -10.0f);
    Frame();
    // The quarter turn takes the pivot's (0, -2) to (2, 0), so the target is (2, 0, -10). Seen
    // from (0, 0, 10), the line crosses z = 0 halfway, at (1, 0), and the z-order adds 0.5. The
    // item's own rotation and scale are dropped.
    EXPECT_TRUE(IsNear(item.GetLocalMatrix(), Matrix4::FromTranslation({1.0f, 0.0f, 0.5f})));

    item.UpdateCentralizedCameraPos({2.0f, 4.0f, 99.0f});
    item.EnableCentralizeCamera(true);
    plane.Scale = Vector3(2.0f, 4.0f, 5.0f);
    Frame();
    // Only x and y of the central position are used, so the eye is at (2, 4, 10). The line to (2,
    // 0, -10) crosses at (2, 2), and the plane's own scale does not shift it.
    EXPECT_TRUE(IsNear(item.GetWorldMatrix().GetTranslation(), {2.0f, 2.0f, 0.5f}));

    item.SetControllerScale(true);
    controller->Scale = Vector3(2.0f, 3.0f, 1.0f);
    Frame();
    EXPECT_EQ(item.GetLocalMatrix()[0], 2.0f);
    EXPECT_EQ(item.GetLocalMatrix()[5], 3.0f);

    // Item and eye now have the same z, so the line never meets the plane and there is no point to
    // divide out.
    item.Position = Vector3(0.0f, 0.0f, 10.0f);
    Frame();
    EXPECT_EQ(item.GetLocalMatrix(), Matrix4::Identity) << "the line of sight runs along the plane";
}

TEST_F(GlobeTest, AnItemWithoutAControllerIsNotPlaced)
{
    auto& item = Add<GlobeItemTimeline>(*controller);
    item.Position = Vector3(1.0f, 2.0f, 3.0f);
    Frame();
    EXPECT_EQ(item.GetLocalMatrix().GetTranslation(), Vector3(1.0f, 2.0f, 3.0f));

    item.SetGlobePlacement(true);
    Frame();
    // The item's parent is the root here, whereas the placed items above have a plane between them
    // and the controller.
    EXPECT_FALSE(item.GetGlobeController());
    EXPECT_EQ(item.GetGlobeItemWorldMatrix(), Matrix4::Identity);
}

TEST_F(GlobeTest, AnItemHidesWhileItFacesAwayFromTheEye)
{
    auto& item = Add<GlobeItemTimeline>(*controller);
    item.SetHideWhenFacingAway(true);
    // A turn of 60 degrees, so the item faces along (0.87, 0, 0.5). From (20, 0, -10) the way to
    // an eye at the origin is (-20, 0, 10), and -17.3 + 5 is negative: it faces away. An
    // orthographic camera looks along z wherever the item is, so it is drawn.
    item.Rotation = Quaternion(0.0f, 0.5f, 0.0f, 0.8660254f);
    for (const auto& [x, ortho, drawn] : {std::tuple(0.0f, false, true), {20.0f, false, false}, {20.0f, true, true}}) {
        item.Position = Vector3(x, 0.0f, -10.0f);
        camera->Ortho = ortho;
        Frame();
        EXPECT_EQ(item.RenderEnabled(), drawn) << x << " " << ortho;
    }
}

TEST_F(GlobeTest, ACopyKeepsTheSwitchesButIsNotCentralised)
{
    auto& item = Add<GlobeItemTimeline>(*controller);
    item.SetGlobePlacement(true);
    item.UpdateZOrder(2.0f);
    item.EnableCentralizeCamera(true);
    item.SetDistanceToCentralLocation(1.0f);

    const auto copy = zandel_cast<GlobeItemTimeline>(item.Clone());
    Matrix4 eye = Matrix4::FromTranslation({1.0f, 2.0f, 3.0f});
    // Leaves the matrix unchanged because centralising is not copied; the distance likewise
    // returns to FLT_MAX instead of keeping the 1 set above.
    copy->CameraShiftRule(eye);
    EXPECT_EQ(eye.GetTranslation(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(copy->UsesGlobePlacement());
    EXPECT_EQ(copy->GetZOrder(), 2.0f);
    EXPECT_EQ(copy->GetDistanceToCentralLocation(), FLT_MAX);
}

} // namespace
} // namespace lumora::test
