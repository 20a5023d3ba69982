/*
 * Drives the wipe, color blend and layer blend effects inside a running engine and compares the
 * pixels, material choices and stored bytes they produce with fixed values. The free helpers
 * configure a wipe, have it create its texture and flatten that into a list of alphas, so a whole
 * picture fits in one expectation. The fixture shares a textured material, the current texture
 * library and a recording device with its tests, which let an effect write into the material and
 * then read the slots back. The last test sets up its own engine, because it has to register a
 * block class before the default materials are built.
 */
#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/SceneBuilder.h"
#include "support/StringPrinters.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/material/blocks/VariableBlocks.h>
#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/effects/AntiAliasWipeEffect.h>
#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/render/effects/LayerBlendEffect.h>
#include <lumora/render/effects/LinearWipeEffect.h>
#include <lumora/render/textures/TextureLibrary.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/styles/StyleSelector.h>
#include <lumora/text/styles/StyleSheet.h>

#include <cmath>

namespace lumora::zandel {
namespace {

using namespace test::content;
using Alphas = std::vector<int>;

// A linear wipe takes the size of its texture from the node it is attached to, so this node
// reports whatever size a test wants, including negative or non-finite ones.
class SizedNode : public TransformNode {
public:
    SizedNode(float width, float height) : m_size(width, height, 0.0f) {}
    Vector3 GetLayoutSize() const override { return m_size; }

private:
    Vector3 m_size;
};

/// The texture's pixels without the padding of its rows; none for no texture.
Alphas GetAlphas(const Ref<Texture>& texture)
{
    Alphas alphas;
    // The null check sits in the loop condition, so a missing texture runs no iteration. An empty
    // result therefore means "no pixels" and does not tell a null texture from one without rows.
    for (int y = 0; texture && y < texture->Height; ++y) {
        // A pixel is one byte, but rows begin GetStride() bytes apart. Stepping by Width instead
        // would drift from the second row on whenever the two differ.
        const unsigned char* row = texture->Pixels.GetValue().GetData() + y * texture->GetStride();
        alphas.insert(alphas.end(), row, row + texture->Width);
    }
    return alphas;
}

// The angle is in degrees, the completion in percent of the side being wiped, and the feather in
// pixels to either side of the edge.
Alphas LinearWipe(float width, float height, float angle, float completion, float feather)
{
    // The wipe is given the address of this local, so the node is declared first and is destroyed
    // after the wipe. The alphas are copied out before either goes away.
    SizedNode node(width, height);
    LinearWipeEffect wipe;
    wipe.SetNode(&node);
    wipe.Angle = angle;
    wipe.Completion = completion;
    wipe.Feather = feather;
    return GetAlphas(wipe.CreateTexture());
}

// Hands back the effect itself rather than its pixels, for tests that go on to change its settings
// or bind it to a material.
Ref<AntiAliasWipeEffect> MakeAntiAliasWipe(int width, int height, unsigned int boundary, int depth)
{
    const Ref<AntiAliasWipeEffect> wipe = new AntiAliasWipeEffect;
    wipe->Width = width;
    wipe->Height = height;
    wipe->Boundary = boundary;
    wipe->AADepth = depth;
    return wipe;
}

Alphas AntiAliasWipe(int width, int height, unsigned int boundary, int depth)
{
    return GetAlphas(MakeAntiAliasWipe(width, height, boundary, depth)->CreateTexture());
}

class Effects : public test::EngineTest {
protected:
    Effects()
    {
        // The default materials have to be in the library before SetMaterial can pick the textured
        // one from it.
        LibraryManager::Instance()->GetCurrentMaterialLibrary()->InitializeDefaultMaterials();
        m_material.SetMaterial(BuiltInMaterial::Texture);
    }

    const StandardBlocks& Blocks() const { return m_material.GetStandardBlocks(); }
    Choice::Enum GetChoice(MaterialSlot<ChooserValue> slot) const { return m_material.GetValue(slot)->choice; }

    // Update comes first because it evaluates animated properties, here at time and frame zero;
    // the material then receives the result. The color is returned by value, so a later call that
    // rewrites the slot does not change it.
    Color GetOverlay(ColorBlendEffect& blend)
    {
        blend.Update(m_device, 0.0f, 0.0f, true);
        blend.UpdateMaterialProperty(m_material);
        return *m_material.GetValue(Blocks().ColorOverlay);
    }

    TextureLibrary& m_textures = *LibraryManager::Instance()->GetCurrentTextureLibrary();
    MaterialProperty m_material;
    test::RecordingDevice m_device;
};

TEST_F(Effects, ALinearWipeGrowsFromTheSideOfItsAngle)
{
    // The edge lies at 50% of 10, which is 5, and the feather spreads the ramp from 3 to 7. Pixel
    // 4 gets (4 - 3) / 4 * 255 = 63.75, cut to 63; pixels 5 and 6 get 127 and 191, and 7 is the
    // first opaque one.
    EXPECT_EQ(LinearWipe(10, 1, 90, 50, 2), (Alphas{0, 0, 0, 0, 63, 127, 191, 255, 255, 255}));
    EXPECT_EQ(LinearWipe(10, 1, 270, 50, 2), (Alphas{255, 255, 255, 255, 191, 127, 63, 0, 0, 0}));
    EXPECT_EQ(LinearWipe(4, 2, 90, 25, 0), (Alphas{0, 255, 255, 255, 0, 255, 255, 255}));
    // A fractional width is cut to whole pixels: 4.9 gives four, of which 25% is one cleared pixel
    // at the right.
    EXPECT_EQ(LinearWipe(4.9f, 1, 270, 25, 0), (Alphas{255, 255, 255, 0}));
    // 180 degrees clears from the top row down, and 0 degrees in the next case from the bottom row
    // up.
    EXPECT_EQ(LinearWipe(2, 4, 180, 25, 0), (Alphas{0, 0, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(LinearWipe(1, 8, 0, 25, 1), (Alphas{255, 255, 255, 255, 255, 255, 127, 0}));
    // Half of the ramp still reaches into the picture at 0%: with the edge at 0 and a feather of
    // 2, pixel 0 is already halfway up, at 127.
    EXPECT_EQ(LinearWipe(4, 1, 90, 0, 2), (Alphas{127, 191, 255, 255}));
    EXPECT_EQ(LinearWipe(3, 1, 90, 100, 0), (Alphas{0, 0, 0}));
    // An angle off the four main directions wipes nothing, even at 100%.
    EXPECT_EQ(LinearWipe(2, 2, 45, 100, 0), Alphas(4, 255));
}

// Lines inward from a chosen edge get 50, 100 and 200. The boundary is a set of bits: 1 for left,
// 2 for right, 4 for bottom and 8 for top.
TEST_F(Effects, AnAntiAliasWipeCapsTheLinesOfItsEdges)
{
    EXPECT_EQ(AntiAliasWipe(1, 4, 8, 2), (Alphas{50, 100, 255, 255}));
    // A depth of 9 gives no more than the three lines there are values for, counted here from the
    // bottom row up.
    EXPECT_EQ(AntiAliasWipe(1, 5, 4, 9), (Alphas{255, 255, 200, 100, 50}));
    EXPECT_EQ(AntiAliasWipe(3, 2, 2, 2), (Alphas{255, 100, 50, 255, 100, 50}));
    // Where two edges overlap the lower alpha wins. The middle pixel is on the second line of both
    // and gets 100; the pixel to its right is on the third line from the left but the second from
    // the top, and also gets 100.
    EXPECT_EQ(AntiAliasWipe(3, 3, 1 + 8, 3), (Alphas{50, 50, 50, 50, 100, 100, 50, 100, 200}));
    EXPECT_EQ(AntiAliasWipe(2, 1, 15, 0), (Alphas{255, 255}));
    EXPECT_EQ(AntiAliasWipe(2, 2, 1, 3), (Alphas{50, 100, 50, 100}));
    EXPECT_EQ(AntiAliasWipe(1, 1, 15, 3), Alphas{50});
}

TEST_F(Effects, WipesSurviveAnySettings)
{
    // Without a node there is no size to work from, so no texture is created.
    EXPECT_FALSE(LinearWipeEffect().CreateTexture());
    for (const float size : {0.0f, -4.0f, NAN, 1e30f})
        EXPECT_EQ(LinearWipe(size, 4, 90, 50, 0), Alphas()) << size;
    // INT32_MAX squared does not fit a 32-bit pixel count, so such sizes must be turned down
    // before they are multiplied or allocated.
    for (const int size : {0, -4, INT32_MAX})
        EXPECT_EQ(AntiAliasWipe(size, size, 15, 3), Alphas()) << size;

    // Odd completions and feathers, unlike odd sizes, still have to give a full picture of 5 * 3 =
    // 15 pixels. The alphas themselves are left open.
    for (const float value : {NAN, INFINITY, -INFINITY, -1e30f, -3.0f, 0.3f}) {
        EXPECT_EQ(LinearWipe(5, 3, 270, value, 1).size(), 15u);
        EXPECT_EQ(LinearWipe(5, 3, 180, 50, value).size(), 15u);
    }
}

TEST_F(Effects, EqualWipesShareOneTextureUnderTheIDOfTheirSettings)
{
    SizedNode node(4, 4);
    LinearWipeEffect wipe;
    wipe.SetNode(&node);
    wipe.Completion = 50.0f;
    wipe.Angle = 90.0f;
    wipe.Feather = 2.0f;
    wipe.Initialize();
    // The ID is the hash of the class name and the settings printed with six decimals, so wipes
    // with equal settings arrive at the same library entry.
    EXPECT_EQ(wipe.TextureID, Hash("LinearWipeEffect_C50.000000_A90.000000_F2.000000"));

    const Ref<Texture> texture = m_textures.Find(wipe.TextureID);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->DisableCompression);

    const Ref<WipeEffect> copy = zandel_cast<WipeEffect>(wipe.Clone());
    copy->Initialize();
    copy->UpdateMaterialProperty(m_material);
    // The clone must bind the very texture the first wipe created. The pointers are compared,
    // since a second texture with equal pixels would defeat the sharing.
    EXPECT_EQ(m_material.GetTexture("AlphaTextureMap"_id), texture.Get());
    EXPECT_EQ(GetChoice(Blocks().AlphaTextureEnabler), 4u);

    MemoryTracer tracer;
    tracer.Trace(copy.Get());
    EXPECT_TRUE(tracer.IsObjectEmitted(texture.Get()));
    EXPECT_EQ(texture->AssetName.GetValue(), u"LinearWipe texture");

    // The base class has no picture of its own: initializing it leaves the ID at 0x7FFFFFFF and
    // adds nothing, so the library still holds the single shared texture.
    WipeEffect base;
    base.Initialize();
    EXPECT_EQ(base.TextureID, 0x7FFFFFFFu);
    EXPECT_EQ(m_textures.GetCount(), 1u);
}

TEST_F(Effects, AWipeShowsTheTextureOfItsCurrentID)
{
    const Ref<AntiAliasWipeEffect> wipe = MakeAntiAliasWipe(4, 3, 9, 1);
    // Nothing has been initialized yet, so there is no texture to bind and the enabler reads 2
    // instead of the 4 seen with a bound texture.
    wipe->UpdateMaterialProperty(m_material);
    EXPECT_EQ(GetChoice(Blocks().AlphaTextureEnabler), 2u);

    const auto shownID = [&] {
        wipe->UpdateMaterialProperty(m_material);
        return m_material.GetTexture("AlphaTextureMap"_id)->GetID();
    };
    // Coming back to depth 1 checks that a texture which is already in the library gets bound
    // again after another one was shown.
    for (const int depth : {1, 2, 1}) {
        wipe->AADepth = depth;
        wipe->Initialize();
        EXPECT_EQ(shownID(), Hash("AntiAliasWipeEffect_W4_H3_B9_D" + std::to_string(depth)));
    }

    // Initialize is deliberately not called here: a changed TextureID alone must make the next
    // material update look the texture up again.
    wipe->TextureID = Hash("AntiAliasWipeEffect_W4_H3_B9_D2");
    EXPECT_EQ(shownID(), wipe->TextureID);
}

TEST_F(Effects, AreLoadedCopiedAndSavedWithTheirProperties)
{
    const auto real = [](const char* name, float value) { return PropertyTag(name, Raw(value)); };
    const auto integer = [](const char* name, int value) { return PropertyTag(name, Raw(value)); };
    // The properties are listed in the order in which they are saved, because the result is
    // compared byte for byte.
    const std::pair<const char*, Bytes> cases[] = {
        {"LinearWipeEffect", integer("TextureID", 7) + real("Completion", 1) + real("Angle", 2) + real("Feather", 3)},
        {"AntiAliasWipeEffect", integer("TextureID", 7) + integer("Boundary", 1) + integer("AADepth", 2) +
                                    integer("Width", 3) + integer("Height", 4)},
        {"ColorBlendEffect", integer("StyleID", 1) + PropertyTag("OverlayColor", Raw(0.1f, 0.2f, 0.3f, 0.4f)) +
                                 real("Opacity", 0.5f) + integer("BlendMode", 25)},
        {"LayerBlendEffect", integer("BlendMode", 3)},
    };

    const test::TraceCapture traces(false);
    // This has to run before a texture with ID 7 is added below; a wipe whose texture cannot be
    // found refuses to load.
    EXPECT_FALSE(LinearWipeEffect().Load(*OpenRecords(cases[0].second)));
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "[WipeEffect] Could not find alpha texture\n"));

    const Ref<Texture> texture = new Texture;
    texture->ID = 7;
    m_textures.Add(texture.Get(), false);
    for (const auto& [type, properties] : cases) {
        const Bytes stored = Tag("Effect", type, properties);
        const Ref<Effect> effect = ClassFactory::Instance()->Create<Effect>(Hash(type));
        ASSERT_TRUE(effect && effect->Load(*Open(stored))) << type;
        // Saving a clone of the loaded effect covers loading, copying and saving at once: a
        // property lost in one of the three steps changes the bytes.
        EXPECT_EQ(SavedBy(*effect->Clone()), stored) << type;
    }
}

TEST_F(Effects, AColorBlendWritesItsColorAndAlgorithm)
{
    ColorBlendEffect model;
    EXPECT_EQ(GetOverlay(model), Color(1, 1, 1, 1));
    EXPECT_EQ(GetChoice(Blocks().ColorOverlayEnabler), 4u);

    model.OverlayColor = Color(1, 0, 0, 0.5f);
    // The opacity starts at 0.5, so at time zero it multiplies the color's own alpha of 0.5 to the
    // 0.25 expected below. The copy made next has to take the animation along.
    test::Animate(model.Opacity, {0.5f, 1.0f});
    ColorBlendEffect blend(model);

    const struct {
        int mode;
        unsigned int algorithm;
        unsigned int overlayMode;
    } cases[] = {{-1, 5, 5}, {3, 5, 5}, {4, 9, 5}, {5, 8, 8}, {6, 6, 5}, {25, 7, 5}};
    for (const auto& [mode, algorithm, overlayMode] : cases) {
        blend.BlendMode = mode;
        EXPECT_EQ(GetOverlay(blend), Color(1, 0, 0, 0.25f));
        EXPECT_EQ(m_material.GetValue(Blocks().ApplyColorOverlay)->algorithm, algorithm);

        TransformNode node;
        // The node overload is called without another Update and must deliver the same color that
        // GetOverlay has just worked out.
        blend.UpdateMaterialProperty(&node);
        EXPECT_TRUE(node.HasOverlay());
        EXPECT_EQ(node.GetOverlayColor(), Color(1, 0, 0, 0.25f));
        EXPECT_EQ(node.GetOverlayMode(), overlayMode);
    }
}

TEST_F(Effects, AColorBlendTakesTheColorOfItsStyle)
{
    const std::string path = root.Write("style.xml", "<resources version='1'>"
                                                     "<coloroverlay name='Red'><color>#FF0000</color></coloroverlay>"
                                                     "<coloroverlay name='Bad'><color>red</color></coloroverlay>"
                                                     "</resources>");
    const Ref<StyleSheet> sheet = new StyleSheet;
    ASSERT_TRUE(sheet->ParseDocument(String::FromUtf8(path)));
    StyleSelector::Instance()->InsertStyleSheet(sheet);

    // The style is looked up by the hash of its name. The blend's own color is blue, which makes
    // it visible whether the style or the effect supplied the result.
    const auto overlayOf = [&](const char* style) {
        ColorBlendEffect blend;
        blend.StyleID = static_cast<int>(Hash(style));
        blend.OverlayColor = Color(0, 0, 1, 1);
        blend.Opacity = 0.5f;
        return GetOverlay(blend);
    };
    StyleSelector::Instance()->SetEnabled(true);
    // A channel of FF becomes 255 / 256 = 0.99609375, not 1. The alpha still comes from the
    // effect's opacity.
    EXPECT_EQ(overlayOf("Red"), Color(0.99609375f, 0, 0, 0.5f));
    // The text "red" is no valid color, so this style supplies none and the effect keeps its own
    // blue.
    EXPECT_EQ(overlayOf("Bad"), Color(0, 0, 1, 0.5f));

    StyleSelector::Instance()->SetEnabled(false);
    // With the selector disabled, a blend that names a style turns white; it does not go back to
    // its own OverlayColor.
    EXPECT_EQ(overlayOf("Red"), Color(1, 1, 1, 0.5f));
}

TEST_F(Effects, TheInnermostTimelinesColorBlendIsActive)
{
    ColorBlendEffect model;
    const Ref<Timeline> outer = new Timeline;
    Timeline& inner = test::Add<Timeline>(*outer);
    outer->AddEffect(&model);
    inner.AddEffect(&model);

    const Effect* activeInside = nullptr;
    const Effect* activeBeside = nullptr;
    // One probe sits within the inner timeline and the other beside it. Each records which blend
    // the device has active at its draw setup, so the outer blend must be in force again outside
    // the inner timeline, and none may remain after the frame.
    test::Add<test::ProbeNode>(inner).onDrawSetup = [&] { activeInside = m_device.GetActiveColorBlend().Get(); };
    test::Add<test::ProbeNode>(*outer).onDrawSetup = [&] { activeBeside = m_device.GetActiveColorBlend().Get(); };
    m_device.RunFrame(*outer);

    EXPECT_EQ(activeInside, inner.GetEffects()[0].Get());
    EXPECT_EQ(activeBeside, outer->GetEffects()[0].Get());
    EXPECT_FALSE(m_device.GetActiveColorBlend());
}

TEST_F(Effects, ALayerBlendPremultipliesWhatIsNotYet)
{
    LayerBlendEffect blend;
    blend.BlendMode = 7;
    // No material has been set on this property, so it has no blocks to write to. The blend mode
    // must arrive all the same.
    MaterialProperty unbound;
    blend.UpdateMaterialProperty(unbound);
    EXPECT_EQ(unbound.GetBlendMode(), 7u);

    blend.UpdateMaterialProperty(m_material);
    EXPECT_EQ(GetChoice(Blocks().LayerBlendPremultiplyAlphaEnabler), 4u);
}

/// Only a back-end's texture block ever calls its colours premultiplied.
class PremultipliedTextureVariable : public MaterialBlock_TextureVariable {
public:
    // The caller supplies the memory and the copy is constructed in place. Without this override a
    // clone would be a plain base block and report its colors as not premultiplied.
    MaterialBlock* CloneInto(void* memory) const override { return new (memory) PremultipliedTextureVariable(*this); }
    bool IsOpacityPremultiplied(const unsigned char*) const override { return true; }
};

// Does not use the Effects fixture, whose constructor builds the default materials before a test
// body could replace the block class.
TEST(LayerBlend, LeavesPremultipliedColorsAlone)
{
    const test::DeviceRoot root;
    const test::RunningEngine engine;
    ClassFactory& factory = *ClassFactory::Instance();
    // Registers the replacement under the class name of the stock block, so materials the factory
    // builds from here on contain it. It therefore has to come before InitializeDefaultMaterials.
    factory.AddType(new ClassContainerT<PremultipliedTextureVariable>(
        factory.GetRegisteredClassName(MaterialBlock_TextureVariable::s_ClassNameHash)));
    LibraryManager::Instance()->GetCurrentMaterialLibrary()->InitializeDefaultMaterials();

    MaterialProperty material;
    material.SetMaterial(BuiltInMaterial::Texture);
    const auto enabler = material.GetStandardBlocks().LayerBlendPremultiplyAlphaEnabler;
    // The choice is set to a known start value, so the 2 read at the end shows that the effect
    // left it alone; the test above ends at 4.
    material.SetChoice(enabler, Choice::Second);
    material.EnsureConfig();

    LayerBlendEffect().UpdateMaterialProperty(material);
    EXPECT_EQ(material.GetValue(enabler)->choice, 2u);
}

} // namespace
} // namespace lumora::zandel
