/*
 * Runs a sprite through frames and checks what it writes for drawing: the switches and values of
 * its material, and the entries it queues on the device. A test sets properties on the node, the
 * scene or a light, draws, and reads the material back through the fixture. Lighting that was
 * already written is kept between frames, so several tests look at what must make the node write
 * it again and what must not.
 */
#include "support/AllocationCounter.h"
#include "support/MathAssertions.h"
#include "support/SpriteBuilder.h"
#include "support/TraceCapture.h"

#include <cstring>

#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/scene/nodes/Light.h>

namespace lumora::test {
namespace {

using namespace zandel;

// The members are set up in the order written, and each needs the one before: material refers into
// node, and blocks comes from material.
class RenderableNodeTest : public StageTest<> {
protected:
    // Which choice means on is part of the slot's type and differs: LightingEnabler reads 2 when
    // on, while ColorOverlayEnabler reads 4.
    template <Choice::Enum On>
    uint32_t ChoiceOf(MaterialSwitch<On> slot) const
    {
        return material.GetValue(slot)->choice;
    }

    // Hands out a copy, so a value taken before a frame can be compared with the one after it.
    template <class V>
    V ValueOf(MaterialSlot<V> slot) const
    {
        return *material.GetValue(slot);
    }

    Sprite& node = AddSprite(*scene, {100, 50});
    MaterialProperty& material = node.MaterialInstance;
    const StandardBlocks& blocks = material.GetStandardBlocks();
};

TEST_F(RenderableNodeTest, QueuesEachPassUnderOneIndex)
{
    AddSprite<NinePatchSprite>(*scene, {1, 1});
    node.AntiAliased = true;
    node.Position = Vector3(1, 2, 3);
    node.AddMask(MakeSquareMask(0, 10));
    // The node's x of 1 becomes 11 in view space, and the projection's scale of 2 makes that 22.
    device.view = Matrix4::FromTranslation({10, 0, 0});
    device.projection = Matrix4::FromScale({2, 2, 2});
    device.EnableBatching(true);
    scene->DepthTest = 1;
    RunFrame();

    // Anti-aliasing an opaque sprite gives it both passes, so each list holds one entry, and the
    // two share draw index 0.
    for (DrawList* list : {&device.GetOpaqueDrawList(), &device.GetTransparentDrawList()}) {
        ASSERT_EQ(list->GetCount(), 1u);
        const DrawList::DrawEntry& entry = (*list)[0];
        EXPECT_EQ(entry.drawIndex, 0u) << "the nine-patch behind it has no pass, and takes no index";
        EXPECT_EQ(entry.maskIndex, 0);
        EXPECT_EQ(entry.params.flags, 1u | 4u | 8u);
        EXPECT_EQ(entry.params.worldView.GetTranslation(), Vector3(11, 2, 3));
        EXPECT_EQ(entry.params.worldViewProjection.GetTranslation(), Vector3(22, 4, 6));
        EXPECT_EQ(entry.params.projection, device.projection);
        EXPECT_EQ(entry.params.viewport, device.GetViewport());
    }
    EXPECT_EQ(device.GetMaskList().GetCurrentMaskIndex(), -1);
}

TEST_F(RenderableNodeTest, OpacityAndHighlightStayOutOfTheShadowPass)
{
    // Opacity multiplies down the tree: 0.5 of the scene times 0.5 of the node gives the 0.25
    // expected below.
    scene->Opacity = 0.5f;
    node.Opacity = 0.5f;
    node.Highlight = Color(0, 1, 0, 0.5f);
    material.SetBlenderAlgorithm(blocks.ApplyHighlight, BlenderAlgorithm::Enum(5));
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.OpacityEnabler), 2u);
    EXPECT_EQ(ValueOf(blocks.Opacity), 0.25f);
    EXPECT_EQ(ChoiceOf(blocks.HighlightEnabler), 2u);
    EXPECT_EQ(ValueOf(blocks.Highlight), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(ValueOf(blocks.ApplyHighlight).algorithm, 1u);
    EXPECT_EQ(ChoiceOf(blocks.ShadowWriteEnabler), 2u);

    // Only the mode changes here. The node's properties still ask for opacity and highlight, yet
    // the shadow draw has to switch both off.
    device.SetShadowMapMode();
    device.DrawScene(*scene);
    EXPECT_EQ(device.GetTransparentDrawList().GetCount(), 0u) << "it casts no shadow";

    node.CastsShadows = true;
    device.DrawScene(*scene);
    EXPECT_EQ(ChoiceOf(blocks.OpacityEnabler), 4u);
    EXPECT_EQ(ChoiceOf(blocks.HighlightEnabler), 4u);
    EXPECT_EQ(ChoiceOf(blocks.ShadowWriteEnabler), 4u);
}

TEST_F(RenderableNodeTest, AmbientLightsAreSummedAndScaled)
{
    Add<AmbientLight>(*scene).LightColor = Color(0.5f, 0, 0, 1);
    Add<AmbientLight>(*scene).LightColor = Color(0.25f, 1, 0, 1);
    node.AmbientIntensity = 0.5f;
    const Color unlit = ValueOf(blocks.AmbientLightColor);
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.LightingEnabler), 4u);
    EXPECT_EQ(ValueOf(blocks.AmbientLightColor), unlit);

    node.AcceptsLights = true;
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.LightingEnabler), 2u);
    EXPECT_EQ(ChoiceOf(blocks.AmbientEnabler), 2u);
    // Red is (0.5 + 0.25) * 0.5 = 0.375. Alpha is not summed: it stays 1 and is only scaled,
    // giving 0.5 rather than 1.
    EXPECT_EQ(ValueOf(blocks.AmbientLightColor), Color(0.375f, 0.5f, 0, 0.5f));
    EXPECT_EQ(ChoiceOf(blocks.DiffuseEnabler), 4u);
    EXPECT_EQ(ChoiceOf(blocks.SpecularEnabler), 4u);
}

TEST_F(RenderableNodeTest, LightAndCameraArriveInTheNodesSpace)
{
    auto& light = Add<ParallelLight>(*scene);
    light.LightColor = Color(1, 0.5f, 0, 1);
    light.Intensity = 2.0f;
    Add<Camera>(*scene).Position = Vector3(10, 0, 100);
    node.AcceptsLights = true;
    node.Position = Vector3(10, 0, 0);
    // A quarter turn about y: the node's -x axis points along the world's +z.
    node.Rotation = Quaternion(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    // Just above the limit: at 0.0011 the diffuse part is on, and at 0.001 further down it is off.
    node.DiffuseIntensity = 0.0011f;
    node.SpecularIntensity = 0.75f;
    node.Shininess = 8.0f;
    node.Metal = 0.5f;
    RunFrame();

    // For an unrotated node the light reads 0, 0, -1. This node's +x axis points that way, so it
    // reads 1, 0, 0. The camera is 100 along the world's +z from the node, which is -100 on the
    // node's x.
    EXPECT_TRUE(IsNear(ValueOf(blocks.Light1Position_in), {1, 0, 0}));
    EXPECT_TRUE(IsNear(ValueOf(blocks.CameraPos), {-100, 0, 0}, 1e-3f));
    EXPECT_EQ(ValueOf(blocks.DiffuseLightColor), Color(2, 1, 0, 2));
    EXPECT_EQ(ChoiceOf(blocks.AmbientEnabler), 4u);
    EXPECT_EQ(ChoiceOf(blocks.DiffuseEnabler), 2u);
    EXPECT_EQ(ValueOf(blocks.DiffuseIntensity), 0.0011f);
    EXPECT_EQ(ChoiceOf(blocks.SpecularEnabler), 2u);
    EXPECT_EQ(ValueOf(blocks.SpecularIntensity), 0.75f);
    EXPECT_EQ(ValueOf(blocks.Shininess), 8.0f);
    EXPECT_EQ(ValueOf(blocks.Metal), 0.5f);

    node.DiffuseIntensity = 0.001f;
    node.Scale = Vector3(1, 0, 1);
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.DiffuseEnabler), 4u);
    EXPECT_EQ(ValueOf(blocks.CameraPos), Vector3(10, 0, 100)) << "a flat node has no inverse";
}

TEST_F(RenderableNodeTest, TakesTheLightsShadowMap)
{
    // A light whose shadow map is whatever the test puts in map. It starts out null, which is the
    // failed allocation checked first.
    struct MappedLight : ParallelLight {
        MappedLight() { m_lightMatrix = Matrix4::FromScale({1, 2, 3}); }
        Ref<Texture> GetShadowMap(GraphicsDevice&) override { return map; }
        Ref<Texture> map;
    };
    auto& light = Add<MappedLight>(*scene);
    light.CastsShadows = true;
    light.ShadowDarkness = 0.5f;
    node.AcceptsShadows = true;

    const TraceCapture traces(false);
    RunFrame();
    EXPECT_EQ(traces.GetText(), "Shadow map allocation failed?\n");
    EXPECT_EQ(ChoiceOf(blocks.ShadowMapEnabler), 4u);

    light.map = MakeTexture(4, 2);
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.ShadowMapEnabler), 2u);
    EXPECT_EQ(material.GetTexture(blocks.ShadowMap), light.map.Get());
    EXPECT_EQ(ValueOf(blocks.ShadowMapTransformToLightSpace), Matrix4::FromScale({1, 2, 3}));
    EXPECT_EQ(ValueOf(blocks.ShadowDarkness), 0.5f);
    // One over the map's size: 1 / 4 and 1 / 2.
    EXPECT_EQ(ValueOf(blocks.ShadowMapTexelSize), Vector2(0.25f, 0.5f));
}

/// Overlays its node with a colour.
class Tint : public ColorBlendEffect {
    ZANDEL_REFLECT(Tint, ColorBlendEffect)

public:
    explicit Tint(const lumora::Color& tint) : m_tint(tint) {}

    using ColorBlendEffect::UpdateMaterialProperty;
    // An override hides other overloads of its name in the base; the using line above keeps them
    // callable.
    void UpdateMaterialProperty(MaterialProperty& target) override
    {
        target.SetSwitch(target.GetStandardBlocks().ColorOverlayEnabler, true);
        target.SetGlobal(target.GetStandardBlocks().ColorOverlay, m_tint);
    }

private:
    lumora::Color m_tint;
};

TEST_F(RenderableNodeTest, TheDevicesBlendOverridesEffectsAndNeitherLingers)
{
    node.AddEffect(MakeRef<Tint>(Color(1, 0, 0, 1)).Get());
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.ColorOverlayEnabler), 4u);
    EXPECT_EQ(ValueOf(blocks.ColorOverlay), Color(1, 0, 0, 1));

    // The device's blend is applied after the node's own effects, so blue replaces red in the same
    // slot.
    device.PushColorBlend(MakeRef<Tint>(Color(0, 0, 1, 1)));
    device.DrawScene(*scene);
    EXPECT_EQ(ValueOf(blocks.ColorOverlay), Color(0, 0, 1, 1));

    device.PopColorBlend();
    // With both gone nothing sets the overlay any more, so the frame itself has to switch it off;
    // for this slot 2 means off.
    node.RemoveEffects(Tint::s_ClassNameHash);
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.ColorOverlayEnabler), 2u);
}

TEST_F(RenderableNodeTest, LightingItHasWrittenIsWrittenAgainOnceAnythingItDependsOnMoves)
{
    constexpr uint32_t On = 2, Off = 4;
    RunFrame();
    ASSERT_EQ(ChoiceOf(blocks.LightingEnabler), Off);

    // Nothing about the node has changed, so only noticing this write to the material can make the
    // frame write the lighting again.
    material.SetSwitch(blocks.LightingEnabler, true);
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.LightingEnabler), Off) << "a write through a setter";

    RunFrame();
    // GetValue gives a const pointer, so its offset is applied to the writable GetInstanceData,
    // and going through that has to count as a change.
    std::memcpy(material.GetInstanceData() +
                    (reinterpret_cast<const unsigned char*>(material.GetValue(blocks.HighlightEnabler)) -
                     material.GetInstanceData()),
                &On, sizeof(On));
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.HighlightEnabler), Off) << "a write straight into the values";

    node.Opacity = 0.5f;
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.OpacityEnabler), On);
    // The switch stays on here, so comparing switches alone would miss the change; the value
    // counts too.
    node.Opacity = 0.25f;
    RunFrame();
    EXPECT_EQ(ValueOf(blocks.Opacity), 0.25f) << "a new opacity of a node that stays transparent";
    node.Opacity = 1.0f;
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.OpacityEnabler), Off);

    auto& light = Add<ParallelLight>(*scene);
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.LightingEnabler), Off) << "the node does not accept lights yet";
    node.AcceptsLights = true;
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.LightingEnabler), On);
    EXPECT_TRUE(IsNear(ValueOf(blocks.Light1Position_in), {0, 0, -1}));
    // A quarter turn about y takes the world's -z to its -x.
    light.Rotation = Quaternion(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    RunFrame();
    EXPECT_TRUE(IsNear(ValueOf(blocks.Light1Position_in), {-1, 0, 0})) << "a light that turned";
    light.Intensity = 0.5f;
    RunFrame();
    EXPECT_EQ(ValueOf(blocks.DiffuseLightColor), Color(0.5f, 0.5f, 0.5f, 0.5f)) << "a light that changed";

    // The extra reference keeps the light alive after Detach, so the node has to notice that it
    // left the scene, not that it was destroyed.
    const Ref<Node> held = &light;
    scene->Detach(&light);
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.LightingEnabler), Off) << "a light that went out";
    node.Highlight = Color(0, 1, 0, 0.5f);
    RunFrame();
    EXPECT_EQ(ChoiceOf(blocks.HighlightEnabler), On);
}

TEST_F(RenderableNodeTest, LightingStandsThroughDrawsThatWriteTheProjectionTheyWroteBefore)
{
    constexpr uint32_t On = 2, Off = 4;
    // As a back-end completes the material of each draw.
    const auto frame = [&] {
        RunFrame();
        material.SetGlobal(blocks.WorldToView, device.GetOpaqueDrawList()[0].params.worldViewProjection);
    };
    frame();
    // A second frame lets the lighting settle, since the first one ends by writing a projection
    // the material did not have before.
    frame();
    // Past the instance's notice: lighting that is held leaves it, lighting written again puts it right.
    const auto* held = reinterpret_cast<const unsigned char*>(material.GetValue(blocks.HighlightEnabler));
    std::memcpy(const_cast<unsigned char*>(held), &On, sizeof(On));
    frame();
    EXPECT_EQ(ChoiceOf(blocks.HighlightEnabler), On) << "a steady frame";

    node.Position = Vector3(1, 0, 0);
    // The lambda draws first and writes the projection afterwards, so the new one is there to be
    // noticed only by the second frame.
    frame();
    frame();
    EXPECT_EQ(ChoiceOf(blocks.HighlightEnabler), Off) << "a draw that wrote another projection";
}

TEST_F(RenderableNodeTest, NodesThatShareTheirValuesShareThemAgainOnceTheirLightingHolds)
{
    Sprite& other = AddSprite(*scene, {100, 50});
    MaterialProperty& theirs = other.MaterialInstance;
    material.ShareValues();
    theirs.ShareValues();
    ASSERT_TRUE(theirs.SharesValues());

    GraphicsDevice plain;
    const auto frame = [&] {
        scene->Update(plain, 0.0f);
        plain.BeginScene();
        plain.DrawSetup(scene.Get());
        plain.EndScene(false);
    };
    frame();
    EXPECT_FALSE(theirs.SharesValues()) << "the first frame writes the lighting";
    frame();
    EXPECT_TRUE(material.SharesValues() && theirs.SharesValues());
    // Counted only after two frames, when both materials share again; from then on a frame must
    // need no memory.
    const AllocationCounter allocations;
    frame();
    EXPECT_EQ(allocations.GetCount(), 0u);

    // A write to a shared instance has to give it values of its own first, or the red would show
    // up in node as well.
    theirs.SetGlobal(blocks.ColorOverlay, Color(1, 0, 0, 1));
    frame();
    EXPECT_EQ(*theirs.GetValue(blocks.ColorOverlay), Color(1, 0, 0, 1));
    EXPECT_NE(ValueOf(blocks.ColorOverlay), Color(1, 0, 0, 1));
    EXPECT_TRUE(material.SharesValues());
}

TEST_F(RenderableNodeTest, ANegativeZOffsetOnlySwitchesOff)
{
    RenderableNode::SetZOffset(material, 0.25f);
    EXPECT_EQ(ChoiceOf(blocks.ZEnabler), 2u);
    // The old 0.25 stays in the slot, so the offset means something only while the switch is on.
    RenderableNode::SetZOffset(material, -0.5f);
    EXPECT_EQ(ChoiceOf(blocks.ZEnabler), 4u);
    EXPECT_EQ(ValueOf(blocks.ZOffset), 0.25f);
}

TEST_F(RenderableNodeTest, CopiesOnlyFromANodeWithAMaterial)
{
    const Ref<RenderableNode> bare = new RenderableNode;
    bare->Metal = 0.5f;
    node.ShadowSoftness = 7;
    // Without a material to copy from, the call leaves even Metal alone. The other way round it
    // takes material and properties together, so the 0.5 in bare is overwritten with 0.
    node.CopyRenderable(*bare);
    EXPECT_EQ(node.Metal.GetValue(), 0.0f);

    bare->CopyRenderable(node);
    EXPECT_EQ(bare->MaterialInstance, material);
    EXPECT_EQ(bare->Metal.GetValue(), 0.0f);
    EXPECT_EQ(bare->ShadowSoftness.GetValue(), 7);
}

TEST_F(RenderableNodeTest, StretchesToItsLayoutSize)
{
    node.Size = {100, 0};
    node.SetLayoutSizeOffset({50, 50, 0});
    // Width gives (100 + 50) / 100 = 1.5. A height of 0 cannot be divided by, so that axis keeps 1
    // despite its offset.
    EXPECT_EQ(node.GetLayoutScale(), Vector3(1.5f, 1, 1));
}

TEST_F(RenderableNodeTest, IsCulledOnlyOnRequest)
{
    // Culls by the far corner alone. The node is 100 wide, so at -99 that corner is at 1 and
    // drawn, and at -101 it is at -1 and culled.
    struct CullingDevice : RecordingDevice {
        bool IsViewportCulling(const Matrix4& world, const List<Vector3>& corners) override
        {
            return (world * corners[2]).x < 0.0f;
        }
    } culling;

    const auto isDrawnAt = [&](float x, bool cull) {
        node.Position = Vector3(x, 0, 0);
        culling.EnableViewportCulling(cull);
        culling.RunFrame(*scene);
        EXPECT_NE(node.IsCulled(), node.RenderEnabled());
        return culling.GetOpaqueDrawList().GetCount() == 1;
    };
    EXPECT_TRUE(isDrawnAt(-99, true));
    EXPECT_FALSE(isDrawnAt(-101, true));
    EXPECT_TRUE(isDrawnAt(-101, false));
}

} // namespace
} // namespace lumora::test
