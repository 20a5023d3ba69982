/*
 * Tests what a transform node adds to a plain one: world matrices, opacity and render flags,
 * layout offsets, masks, effects and hit testing, followed by cameras and a parallel light. The
 * fixture keeps one Null in a timeline, and most tests change properties, update the scene at a
 * chosen frame and read the derived values back. Hit tests go through the device instead: it is
 * put into selection mode, the node is rendered, and the recorded point is returned in the node's
 * own space. Many expected values can be worked out by hand from small numbers.
 */
#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/MathAssertions.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/scene/nodes/Light.h>
#include <lumora/scene/nodes/Null.h>

#include <optional>

namespace lumora::test {
namespace {

using namespace zandel;
using namespace content;

// Sine and cosine of 45 degrees alike. A quaternion holds half the angle, so this makes a turn of
// 90 degrees, which takes +x to +y.
constexpr float RootOfHalf = 0.70710678f;
constexpr Quaternion QuarterTurnAboutZ(0, 0, RootOfHalf, RootOfHalf);

// The engine knows these three by their names.
class AnimationNode : public Timeline {
    ZANDEL_REFLECT(AnimationNode, Timeline)
};
class LinearWipeEffect : public Effect {
    ZANDEL_REFLECT(LinearWipeEffect, Effect)
};
class AntiAliasWipeEffect : public Effect {
    ZANDEL_REFLECT(AntiAliasWipeEffect, Effect)
};

class TransformNodeTest : public EngineTest {
protected:
    void UpdateAt(float frame)
    {
        scene->SetFrame(frame);
        scene->Update(device, 0.0f);
    }

    /// Where a point of the screen hits `target`, in its own space.
    std::optional<Vector2> Hit(Node& target, float x, float y)
    {
        // The hit is computed from world matrices, so they have to be brought up to date first.
        UpdateAt(0);
        List<SelectionPoint> hits;
        device.SetSelectionMode({x, y}, &hits);
        target.Render(device);
        // The device was given a pointer to the local list and must leave selection mode before
        // that list is destroyed.
        device.SetRenderMode();
        return hits.IsEmpty() ? std::nullopt : std::optional(hits[0].point);
    }

    RecordingDevice device;
    // Must be declared before `node`, because members are initialized in this order and `node` is
    // added to the scene.
    Ref<Timeline> scene = new Timeline;
    Null& node = Add<Null>(*scene);
};

TEST_F(TransformNodeTest, ContentIsLaidOutPivotedScaledRotatedAndMoved)
{
    // Every expected x below includes these 1000 from the parent.
    scene->Position = Vector3(1000, 0, 0);
    UpdateAt(0);

    // One change for each update, since each must be noticed by itself.
    const auto expectPointAt = [&](const Vector3& expected) {
        UpdateAt(0);
        EXPECT_TRUE(IsNear(node.GetWorldMatrix() * Vector3(1, 1, 1), expected, 1e-3f));
    };
    // The point (1, 1, 1) takes the layout scale first and becomes (3, 5, 7).
    node.SetLayoutScale({3, 5, 7});
    expectPointAt({1003, 5, 7});
    // The pivot is added after the layout scale, 3 + 10 = 13 and 7 + 1 = 8, and before the node's
    // own scale, which then doubles 13 to 26.
    node.PivotPosition = Vector3(10, 0, 1);
    expectPointAt({1013, 5, 8});
    node.Scale = Vector3(2, 4, -1);
    expectPointAt({1026, 20, -8});
    // Not of unit length, yet it must act as a pure quarter turn: (26, 20) becomes (-20, 26),
    // hence x = 980, with no change in size.
    node.Rotation = Quaternion(0, 0, 3, 3);
    expectPointAt({980, 26, -8});
    node.Position = Vector3(1, 2, 3);
    expectPointAt({981, 28, -5});
    // Added last and outside the rotation, just like the position: 981 + 100, 28 + 200, -5 + 300.
    node.SetLayoutPositionOffset({100, 200, 300});
    expectPointAt({1081, 228, 295});
    EXPECT_EQ(node.GetWorldMatrix()[15], 1.0f);
}

TEST_F(TransformNodeTest, AWorldMatrixThatIsKeptFollowsEveryChangeAboveAndOfItsOwn)
{
    Timeline& group = Add<Timeline>(*scene);
    // A counted reference, since the child is later detached and has to survive until it is
    // attached again.
    Ref<Null> child = &Add<Null>(group);
    child->Position = Vector3(1, 0, 0);
    const auto expectOriginAt = [&](const Vector3& expected) {
        UpdateAt(0);
        EXPECT_TRUE(IsNear(child->GetWorldMatrix() * Vector3(), expected, 1e-4f));
    };

    // Asked twice, so that the second update runs with nothing changed and must give the same
    // matrix.
    expectOriginAt({1, 0, 0});
    expectOriginAt({1, 0, 0});
    group.Position = Vector3(10, 0, 0);
    expectOriginAt({11, 0, 0});
    // The turn is made two levels above the child: (11, 0, 0) becomes (0, 11, 0).
    scene->Rotation = QuarterTurnAboutZ;
    expectOriginAt({0, 11, 0});
    scene->Rotation = Quaternion();
    child->SetLayoutPositionOffset({0, 5, 0});
    expectOriginAt({11, 5, 0});

    // Moved while it was not updated.
    child->Enabled = false;
    // The child misses this move because it is disabled. When it is updated again it must notice
    // that the matrix it kept is out of date, although nothing changes in that update.
    group.Position = Vector3(20, 0, 0);
    UpdateAt(0);
    child->Enabled = true;
    expectOriginAt({21, 5, 0});

    // Under another parent, one that stands still as the first did.
    group.Detach(child.Get());
    // The old group stays at x = 20 and the scene is at 0, so only the change of parent can bring
    // the child back to 1.
    scene->Attach(child.Get());
    expectOriginAt({1, 5, 0});

    // Under transforms that others push: each is merged, even one that holds what the node merged with before.
    for (const float x : {100.0f, 200.0f, 200.0f, 1.0f}) {
        SCOPED_TRACE(x);
        device.PushTransformMatrix(Matrix4::FromTranslation({x, 0, 0}));
        child->Update(device, 0.0f, 0.0f, false);
        device.PopTransformMatrix();
        EXPECT_TRUE(IsNear(child->GetWorldMatrix() * Vector3(), {x + 1, 5, 0}, 1e-4f));
    }
}

TEST_F(TransformNodeTest, ANodeThatStandsStillUnderATimelineThatDoesIsNotMergedAgain)
{
    // Counts how often a node combines its matrix with the one above it, which makes skipped work
    // visible.
    class MergeCounter : public RecordingDevice {
    public:
        Matrix4 MergeTransformMatrix(const Matrix4& matrix) override
        {
            ++merges;
            return GraphicsDevice::MergeTransformMatrix(matrix);
        }
        int merges = 0;
    } counter;
    Timeline& group = Add<Timeline>(*scene);
    Null& still = Add<Null>(group);
    Null& moving = Add<Null>(group);
    const auto expectMerges = [&](int merges) {
        // Reset each time, so the number is that of a single update.
        counter.merges = 0;
        scene->Update(counter, 0.0f);
        EXPECT_EQ(counter.merges, merges);
    };

    // The scene and all four nodes below it.
    expectMerges(5);
    expectMerges(0);
    moving.Position = Vector3(1, 0, 0);
    expectMerges(1);
    // The group, and both nodes in it.
    group.Position = Vector3(0, 3, 0);
    expectMerges(3);
    // Elements 12 and 13 are the x and y of the translation. The group's move in y reaches both
    // nodes, and `moving` keeps its own x.
    EXPECT_EQ(still.GetWorldMatrix()[13], 3.0f);
    EXPECT_EQ(moving.GetWorldMatrix()[12], 1.0f);
}

TEST_F(TransformNodeTest, PropertiesPlayFromTheInFrameAndRestWhileTheNodeIsHidden)
{
    node.InFrame = 10.0f;
    node.Duration = 4.0f;
    scene->Opacity = 0.5f;
    // One key per frame, counted from the InFrame: scene frame 11 plays the second key.
    Animate(node.Opacity, {1.0f, 0.5f, 0.0f, 1.0f});
    Animate(node.Position, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});

    // At 11 the opacity is 0.5 times the scene's 0.5, so 0.25. At 12 the key is 0 and the node is
    // not drawn, so x and opacity rest at the values of 11. At 13 it returns with x = 3 and 1 *
    // 0.5. At 14 the duration of 4 is over, and the values of 13 remain.
    const struct {
        float frame;
        bool drawn;
        float x, opacity;
    } steps[] = {
        {9, false, 0, 1}, {11, true, 1, 0.25f}, {12, false, 1, 0.25f}, {13, true, 3, 0.5f}, {14, false, 3, 0.5f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.frame);
        UpdateAt(step.frame);
        EXPECT_EQ(node.RenderEnabled(), step.drawn);
        EXPECT_EQ(node.GetWorldMatrix()[12], step.x);
        EXPECT_EQ(node.GetOpacity(), step.opacity);
    }

    node.Enabled = false;
    UpdateAt(11);
    EXPECT_FALSE(node.RenderEnabled());
}

TEST_F(TransformNodeTest, AnAnimationNodeKeepsItsTransparentAncestorsAlive)
{
    Timeline& group = Add<Timeline>(*scene);
    group.Opacity = 0.0f;
    UpdateAt(0);
    EXPECT_FALSE(group.RenderEnabled());

    // With an animation node below it the group goes on rendering, and its opacity is held at 0.01
    // instead of 0.
    Add<AnimationNode>(group);
    UpdateAt(0);
    EXPECT_TRUE(group.RenderEnabled());
    EXPECT_EQ(group.GetOpacity(), 0.01f);
}

TEST_F(TransformNodeTest, OpacityAndRenderFlagsCanBeRecomputedWithoutAnUpdate)
{
    node.Opacity = 0.5f;
    // Passes 0.5 down at once: the node's own 0.5 makes it 0.25 without an update.
    scene->MergeOpacity(0.5f);
    EXPECT_EQ(node.GetOpacity(), 0.25f);
    EXPECT_TRUE(node.IsTransparent());

    scene->AdjustRenderFlag(true, false);
    EXPECT_TRUE(scene->RenderEnabled() && node.RenderEnabled());
    // The parent's flag is passed on again, but a node that is not visible stays off.
    node.SetVisible(false);
    scene->AdjustRenderFlag(true, false);
    EXPECT_FALSE(node.RenderEnabled());
}

TEST_F(TransformNodeTest, MasksFollowTheParentsFrameAndEffectsTheNodesOwn)
{
    const Ref<Mask> mask = new Mask;
    // At scene frame 11 the node's own frame is 1. Only the parent's frame reaches the second mask
    // key, and only the node's own gives the effect 10 and not 20.
    mask->Keyframes = List<RealFloat>{0.0f, 11.0f};
    ProbeEffect effect;
    Animate(effect.Amount, {0.0f, 10.0f, 20.0f});
    node.InFrame = 10.0f;
    node.Duration = 4.0f;
    node.AddMask(mask);
    node.AddEffect(&effect);

    // Two updates, so that the count of 1 shows that the effect is not initialized again with each
    // of them.
    UpdateAt(10);
    UpdateAt(11);
    const auto& attached = static_cast<ProbeEffect&>(*node.GetEffects()[0]);
    EXPECT_EQ(mask->GetCurrentKeyframe(), 1u);
    EXPECT_EQ(attached.Amount.GetValue(), 10.0f);
    EXPECT_EQ(attached.initCount, 1);

    // A root has no parent to ask.
    scene->AddMask(mask);
    // The mask is shared with the node, which would otherwise still drive it by the parent's
    // frame.
    scene->DetachAll();
    UpdateAt(11);
    EXPECT_EQ(mask->GetCurrentKeyframe(), 0u);
}

TEST_F(TransformNodeTest, ASizeChangeMovesOrStretchesChildrenByTheirAlignment)
{
    struct Listener {
        void OnResized(const Vector3& offset) { offsets.push_back(offset); }
        std::vector<Vector3> offsets;
    } listener;
    node.LayoutSizeOffsetChanged.Subscribe(&listener, &Listener::OnResized);
    // Three rules on three axes: x takes the whole change as size, y moves by half of it and z by
    // all of it.
    node.LayoutAlignment = Alignment{GenericAlignment::Stretch, GenericAlignment::Center, GenericAlignment::Far};
    Null& inner = Add<Null>(node);
    inner.LayoutAlignment = Alignment{GenericAlignment::Center, GenericAlignment::Far};
    const Null& fixed = Add<Null>(*scene);

    Dirty::ClearDirty();
    // Set twice with the same value: the listener must hear of it once.
    scene->SetLayoutSizeOffset({100, 40, 6});
    scene->SetLayoutSizeOffset({100, 40, 6});
    EXPECT_TRUE(Dirty::IsDirty());
    EXPECT_EQ(listener.offsets, std::vector{Vector3(100, 0, 0)});
    EXPECT_TRUE(IsNear(node.GetLayoutPositionOffset(), {0, 20, 6}));
    // The width grows from 100 to 200, which is the layout scale of 2. Height and depth only moved
    // and keep their size.
    EXPECT_TRUE(IsNear(node.GetEffectiveLayoutSize(), {200, 100, 1}));
    EXPECT_TRUE(IsNear(node.GetLayoutScale(), {2, 1, 1}));
    // `inner` sees only the node's own change, 100 in x, and is centred, so it moves by 50. The 40
    // in y stopped at the node.
    EXPECT_TRUE(IsNear(inner.GetLayoutPositionOffset(), {50, 0, 0}));
    EXPECT_TRUE(IsNear(fixed.GetLayoutPositionOffset(), {}));

    // A width of 0 leaves no ratio to form, so the x scale stays 1. In y it is (50 + 25) / 50 =
    // 1.5.
    node.SetScaleViaSize(0, 50);
    node.SetLayoutSizeOffset({10, 25, 0});
    EXPECT_TRUE(IsNear(node.GetLayoutScale(), {1, 1.5f, 1}));
}

TEST_F(TransformNodeTest, HitsAreAnsweredInTheNodesOwnSpace)
{
    node.Position = Vector3(300, 100, 0);
    node.Rotation = QuarterTurnAboutZ;
    node.SetScaleViaSize(200, 100);
    // The offset from the node is (-10, 50). Turned back it is (50, 10), and divided by the scale
    // of (2, 1) it is (25, 10).
    EXPECT_TRUE(IsNear(Hit(node, 290, 150).value(), {25, 10}, 1e-3f));
    // The first four points lie just beyond one edge each. The last has coordinates that cannot be
    // computed with, and must count as a miss.
    for (const auto& [x, y] : {std::pair{310.0f, 150.0f}, {190, 150}, {290, 90}, {290, 310}, {1e30f, NAN}})
        EXPECT_FALSE(Hit(node, x, y)) << x << ", " << y;

    // Products of these edges do not fit into 32 bits.
    node.SetScaleViaSize(1'000'000, 1'000'000);
    EXPECT_TRUE(Hit(node, -500'000, 500'000));
    node.Visible = false;
    EXPECT_FALSE(Hit(node, 290, 150));
}

TEST_F(TransformNodeTest, MasksOfTheNodeItsLayerParentAndItsAncestorsClipAHit)
{
    Null& layer = Add<Null>(*scene);
    layer.Layer = 9;
    layer.Position = Vector3(100, 100, 0);
    node.LayerParent = 9;
    node.Position = Vector3(10, 10, 0);
    // The node now takes its place from a sibling that was added after it, so the update tree is
    // built once both layer numbers are set.
    scene->BuildUpdateTree();

    // On the screen's diagonal the node covers 110 to 210, and the masks leave 130 to 150 of that.
    node.AddMask(MakeSquareMask(5, 90));
    // The node starts at 110 and its mask at 5, so the clip begins at 115: 112 misses and 120
    // hits.
    EXPECT_FALSE(Hit(node, 112, 112));
    EXPECT_TRUE(Hit(node, 120, 120));
    layer.AddMask(MakeSquareMask(30, 100));
    // The layer's mask begins at 100 + 30 = 130. That excludes 125, which the node's own mask
    // would still allow.
    EXPECT_FALSE(Hit(node, 125, 125));
    EXPECT_TRUE(Hit(node, 155, 155));
    scene->AddMask(MakeSquareMask(0, 150));
    // The scene stands above both and ends the clip at 150, so 155, a hit a moment ago, is lost.
    EXPECT_FALSE(Hit(node, 155, 155));
    EXPECT_TRUE(Hit(node, 135, 135));
}

TEST_F(TransformNodeTest, LayerParentsThatGoInACircleEndTheMaskTest)
{
    Null* nodes[] = {&node, &Add<Null>(*scene), &Add<Null>(*scene)};
    // The links run 0 to 1 to 2 to 1. Seen from node 0 the circle does not include the start, so a
    // walk that only watches for its starting node would not end.
    const int layerParents[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        nodes[i]->Layer = i;
        nodes[i]->LayerParent = layerParents[i];
    }
    nodes[2]->AddMask(MakeSquareMask(0, 10));
    // Wherever the walk starts, it has to reach the mask on the third node: x = 5 lies inside it
    // and x = 15 outside.
    for (Null* start : nodes) {
        EXPECT_TRUE(start->MaskSelectDetect({5, 5, 0}));
        EXPECT_FALSE(start->MaskSelectDetect({15, 5, 0}));
    }
}

TEST_F(TransformNodeTest, CopiesShareMasksAndControllersAndOwnTheirEffects)
{
    const Ref<Mask> mask = new Mask;
    ProbeEffect effect;
    // Adding the same mask twice keeps one, while adding the same effect twice keeps two.
    for (int i = 0; i < 2; ++i) {
        node.AddMask(mask);
        node.AddEffect(&effect);
    }
    Animate(node.Position, {{0, 0, 0}, {8, 0, 0}});
    node.SetLayoutSizeOffset({5, 5, 0});

    const Ref<Null> clone = zandel_cast<Null>(node.Clone());
    Null& successor = Add<Null>(*scene);
    // Unlike a clone, a node that takes over a transform also takes the layout size offset.
    successor.CopyTransform(node);
    scene->Attach(clone.Get());
    UpdateAt(0);
    // The second key is reached on the copies too, so their position is still animated and x
    // becomes 8.
    UpdateAt(1);
    for (const Null* copy : {clone.Get(), &successor}) {
        EXPECT_TRUE(copy->GetMasks() == List<Ref<Mask>>{mask});
        ASSERT_EQ(copy->GetEffects().GetCount(), 2u);
        EXPECT_EQ(copy->GetEffects()[1]->GetNode(), copy);
        EXPECT_EQ(copy->GetWorldMatrix()[12], 8.0f);
    }
    EXPECT_TRUE(IsNear(clone->GetLayoutSizeOffset(), {}));
    EXPECT_TRUE(IsNear(successor.GetLayoutSizeOffset(), {5, 5, 0}));

    // Held across the removal, to check that an effect which outlives it no longer points to the
    // node.
    const Ref<Effect> kept = clone->GetEffects()[0];
    // Asks for the base class, and the derived ProbeEffect has to go as well.
    clone->RemoveEffects(Hash("Effect"));
    EXPECT_FALSE(clone->HasEffect(Hash("ProbeEffect")));
    EXPECT_EQ(kept->GetNode(), nullptr);
}

TEST_F(TransformNodeTest, OverlayAndLayoutOffsetsReadAsDefaultsUntilSetAndCopiesTakeTheirShare)
{
    const Ref<Null> fresh = new Null;
    EXPECT_EQ(fresh->GetOverlayColor(), Color::White);
    EXPECT_EQ(fresh->GetOverlayMode(), TransformNode::DefaultOverlayMode);
    EXPECT_TRUE(IsNear(fresh->GetLayoutSizeOffset(), {}));
    EXPECT_TRUE(IsNear(fresh->GetLayoutPositionOffset(), {}));
    EXPECT_TRUE(IsNear(fresh->GetLayoutScale(), {1, 1, 1}));
    EXPECT_EQ(fresh->GetZOffset(), 0.0f);

    node.SetOverlayColor(Color(1, 0, 0, 0.5f));
    node.SetOverlayMode(BlenderAlgorithm::Algorithm5);
    node.SetLayoutPositionOffset({4, 5, 6});
    node.SetLayoutSizeOffset({7, 8, 0});
    node.SetLayoutScale({2, 3, 1});

    // A clone keeps the overlay and drops what a layout did.
    const Ref<Null> clone = zandel_cast<Null>(node.Clone());
    EXPECT_EQ(clone->GetOverlayColor(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(clone->GetOverlayMode(), BlenderAlgorithm::Algorithm5);
    EXPECT_TRUE(IsNear(clone->GetLayoutPositionOffset(), {}));
    EXPECT_TRUE(IsNear(clone->GetLayoutSizeOffset(), {}));
    EXPECT_TRUE(IsNear(clone->GetLayoutScale(), {1, 1, 1}));

    // Taking the place of a node that was never laid out clears the offsets, and leaves the overlay.
    node.CopyTransform(*fresh);
    EXPECT_TRUE(IsNear(node.GetLayoutPositionOffset(), {}));
    EXPECT_TRUE(IsNear(node.GetLayoutSizeOffset(), {}));
    EXPECT_TRUE(IsNear(node.GetLayoutScale(), {1, 1, 1}));
    EXPECT_EQ(node.GetOverlayColor(), Color(1, 0, 0, 0.5f));
    // The cleared layout must reach the matrix too: elements 0 and 5 hold the x and y scale, 12
    // the x translation.
    UpdateAt(0);
    EXPECT_EQ(node.GetWorldMatrix()[0], 1.0f);
    EXPECT_EQ(node.GetWorldMatrix()[5], 1.0f);
    EXPECT_EQ(node.GetWorldMatrix()[12], 0.0f);

    // The clone carries a red overlay but no layout. Neither the colour nor an offset may arrive
    // here.
    fresh->CopyTransform(*clone);
    EXPECT_EQ(fresh->GetOverlayColor(), Color::White);
    EXPECT_TRUE(IsNear(fresh->GetLayoutPositionOffset(), {}));
}

TEST_F(TransformNodeTest, LoadsTheEffectsItCanAndOnlyOneKindOfWipe)
{
    ClassFactory::Instance()->AddType(new ClassContainerT<ProbeEffect>(u"ProbeEffect"));
    ClassFactory::Instance()->AddType(new ClassContainerT<LinearWipeEffect>(u"LinearWipeEffect"));
    ClassFactory::Instance()->AddType(new ClassContainerT<AntiAliasWipeEffect>(u"AntiAliasWipeEffect"));
    const auto probe = [](float amount) { return Tag("Effect", "ProbeEffect", PropertyTag("Amount", Raw(amount))); };
    const auto plain = [](const char* type) { return Tag("Effect", type, {}); };

    // Two of seven effects remain. The unknown class, the camera and the probe with a negative
    // amount are passed over. The linear wipe ousts the first antialiased one, and the antialiased
    // one after it is dropped. The wipe therefore comes after the probe, though a wipe was stored
    // first.
    ASSERT_TRUE(
        node.Load(*OpenRecords(plain("AntiAliasWipeEffect") + probe(2) + plain("Unknown") + plain("Camera") +
                               probe(-1) + plain("LinearWipeEffect") + plain("AntiAliasWipeEffect") + Tag("Mask"))));
    EXPECT_EQ(node.GetMasks().GetCount(), 1u);
    ASSERT_EQ(node.GetEffects().GetCount(), 2u);
    EXPECT_EQ(node.GetEffects()[0]->GetNode(), &node);
    // Only the end is compared, as the node's own properties are written before its masks and
    // effects.
    EXPECT_TRUE(SavedBy(node).ends_with(SavedBy(*node.GetMasks()[0]) + probe(2) + plain("LinearWipeEffect")));
}

TEST_F(TransformNodeTest, ACameraIsFittedToAScreen)
{
    Camera camera;
    camera.Ortho = true;
    camera.NearClip = 1.0f;
    // The camera stands 1000 away from the centre of the screen, (400, 240). Its angle is twice
    // atan(240 / 1000), about 26.99 degrees, negative like the height of the viewport.
    camera.SetupDistance(1000.0f, 800.0f, 480.0f);
    EXPECT_FALSE(camera.Ortho);
    EXPECT_TRUE(IsNear(camera.Viewport.GetValue(), {0, 0, 800, -480}));
    EXPECT_TRUE(IsNear(camera.Position.GetValue(), {400, 240, 1000}));
    EXPECT_EQ(camera.NearClip.GetValue(), 100.0f);
    EXPECT_EQ(camera.FarClip.GetValue(), 100000.0f);
    EXPECT_NEAR(camera.VerticalFOV.GetValue(), -26.99, 0.005);

    Camera lens;
    // Half of 24 over 50 is 0.24, the same ratio as 240 / 1000 above, hence the same angle. The
    // last argument decides whether the camera is moved as well.
    lens.SetupMillimeter(50.0f, 24.0f, 800.0f, 480.0f, false);
    EXPECT_NEAR(lens.VerticalFOV.GetValue(), -26.99, 0.005);
    EXPECT_TRUE(IsNear(lens.Position.GetValue(), {}));
    // The distance follows from the lens: 240 / 0.24 = 1000.
    lens.SetupMillimeter(50.0f, 24.0f, 800.0f, 480.0f, true);
    EXPECT_TRUE(IsNear(lens.Position.GetValue(), {400, 240, 1000}, 0.01f));
}

TEST_F(TransformNodeTest, OldContentGivesACameraNoPivot)
{
    // The change lies between these two stamps: 6 ignores the stored pivot and 7 keeps it.
    for (const auto& [stamp, x] : {std::pair{6u, 0.0f}, {7u, 1.0f}}) {
        Camera camera;
        ASSERT_TRUE(camera.Load(*OpenRecords(PropertyTag("PivotPosition", Raw(1.0f, 2.0f, 3.0f)), stamp)));
        EXPECT_EQ(camera.PivotPosition.GetValue().x, x);
    }
}

TEST_F(TransformNodeTest, AParallelLightShinesAlongItsZAxisAndItsCloneCastsNoShadows)
{
    ParallelLight light;
    // The scale of 5 and the translation must not show in the result. The turn about x takes +z to
    // -y, and the direction has unit length.
    Matrix4 turned = Matrix4::FromScale({5, 5, 5});
    turned.Rotate({RootOfHalf, 0, 0, RootOfHalf});
    turned.SetTranslation({1, 2, 3});
    EXPECT_TRUE(IsNear(light.GetLightDirection(turned), {0, -1, 0}));
    // With the z axis scaled to nothing there is no direction left, and the answer is a zero
    // vector.
    EXPECT_TRUE(IsNear(light.GetLightDirection(Matrix4::FromScale({1, 1, 0})), {}));

    light.Intensity = 3.0f;
    light.CastsShadows = true;
    light.ShadowDarkness = 0.5f;
    // The intensity is copied, but both shadow settings are not: shadows are off and the darkness
    // is 1, not 0.5.
    const Ref<ParallelLight> clone = zandel_cast<ParallelLight>(light.Clone());
    EXPECT_EQ(clone->Intensity.GetValue(), 3.0f);
    EXPECT_FALSE(clone->CastsShadows);
    EXPECT_EQ(clone->ShadowDarkness.GetValue(), 1.0f);
}

} // namespace
} // namespace lumora::test
