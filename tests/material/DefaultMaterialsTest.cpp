/*
 * Compares the graphs of the nine built-in materials, block for block, with tables of text. Refer
 * and Define turn a graph into text by calling each other: a block with a given name is mentioned
 * by that name, one with a generated name is written out where it is used. Join puts the expected
 * table of a material together from shared parts, and ExpectGraph checks it in both directions,
 * for blocks that are missing and for blocks too many. The other tests flip the switches of a
 * material instance to see which blocks become active, and check that the library makes the
 * built-in materials once, leaves them out of saved files and keeps them when it is cleaned.
 */
#include "MaterialFixture.h"

#include <map>

namespace lumora::test {
namespace {

/// Each named block of a material, written as its class over its inputs. Blocks with generated names are written out
/// in place; a swizzle is its input, a dot and its channels.
using Definitions = std::map<std::string, std::string>;

// Needed before Refer, as the two call each other. The recursion stops at named blocks and at
// blocks without inputs.
std::string Define(const MaterialBlock& block);

bool IsUnnamed(const MaterialBlock& block)
{
    const std::string name = ToStdString(block.GetName());
    // Generated names are "Op" and a number, as in "Op6". The digit matters, because "Opacity" is
    // a given name that begins the same way. For a name of just "Op", index 2 reads the string's
    // terminating zero, which is no digit.
    return name.starts_with("Op") && std::isdigit(name[2]);
}

// Writes what is connected to an input, and checks on the way that both ends of the connection
// have the same type. The input has to be connected, since its peer is used without a test.
std::string Refer(const MaterialInput& input)
{
    EXPECT_EQ(input.GetType(), input.GetPeer()->GetType());
    const MaterialBlock& peer = *input.GetPeerBlock();
    return IsUnnamed(peer) ? Define(peer) : ToStdString(peer.GetName());
}

std::string Define(const MaterialBlock& block)
{
    const auto& inputs = block.GetInputs();
    const std::string displayName = ToStdString(block.GetDisplayName());
    // The size of the literal includes its terminating zero, which makes up for the underscore: 14
    // characters go, and "MaterialBlock_Chooser<Vector4>" becomes "Chooser<Vector4>".
    std::string text(block.GetClass().GetRegisteredName().substr(std::size("MaterialBlock")));

    switch (block.GetKind()) {
    case MaterialBlockKind::Literal:
        // Keeps what is between the parentheses. For "Literal(0.5)", 12 characters long, it starts
        // at 8 and takes 12 - 9 = 3, which is "0.5".
        return displayName.substr(std::size("Literal"), displayName.size() - std::size("Literal("));
    case MaterialBlockKind::BinaryOp:
        // Always in parentheses, so that nested operations show their order without any rules of
        // precedence.
        return "(" + Refer(*inputs[0].input) + " " + displayName + " " + Refer(*inputs[1].input) + ")";
    case MaterialBlockKind::Swizzler:
        text = Refer(*inputs[0].input) + ".";
        for (const MaterialBlockSetting& channel : block.GetSettings()) {
            // A code is an index into the letters: 1 to 4 are rgba and 5 to 8 are xyzw, so 5 and 6
            // give ".xy". 0 is an unused channel and adds nothing.
            if (const auto code = block.GetSetting<uint32_t>(channel.id))
                text += "_rgbaxyzw"[code];
        }
        return text;
    case MaterialBlockKind::Constructor:
        // The same word for every width. The arguments and the block that uses the vector tell the
        // rest.
        text = "vec";
        break;
    default:
        // Shortens the names of the variable classes: "PerVertexVariable<Vector3>" becomes
        // "PerVertex<Vector3>" and "InterpolatedGlobalValue<Vector3>" becomes
        // "Interpolated<Vector3>".
        for (const std::string_view noise : {"Variable", "GlobalValue"}) {
            if (const size_t at = text.find(noise); at != std::string::npos)
                text.erase(at, noise.size());
        }
    }

    for (uint32_t i = 0; i < inputs.GetCount(); ++i)
        text += (i == 0 ? "(" : ", ") + Refer(*inputs[i].input);
    // " saved" marks blocks with persistent properties. Literals, operations and swizzles have
    // returned before this, so the mark never shows on them.
    return text + (inputs.IsEmpty() ? "" : ")") + (block.PersistentProperties ? " saved" : "");
}

/// The definitions of all parts, with "$" standing for `color`.
Definitions Join(std::initializer_list<Definitions> parts, const std::string& color = {})
{
    Definitions joined;
    for (const Definitions& part : parts) {
        // Taken by value, because the text is changed while the parts are constant.
        for (auto [name, text] : part) {
            // Without a color the "$" stays for a later Join to fill in. A color must not contain
            // "$" itself, or this loop would never end.
            for (size_t at; !color.empty() && (at = text.find('$')) != std::string::npos;)
                text.replace(at, 1, color);
            // A later part replaces an entry of the same name from an earlier one. The textured
            // material relies on this to change the "UV" and "DiffuseMap" that it takes over.
            joined[name] = text;
        }
    }
    return joined;
}

/// What all nine have in common.
const Definitions Common = {
    {"Position_in", "PerVertex<Vector3>"},
    {"Normal_in", "PerVertex<Vector3>"},
    {"Normal", "Interpolated<Vector3>(Normal_in)"},
    {"WorldToView", "VertexGlobal<Matrix4>"},
    {"WorldToViewXform", "MatrixTransform4(WorldToView, vec(Position_in, 1.0))"},
    {"NDCPosition", "VertexLocal<Vector4>(WorldToViewXform)"},
    {"ZOffset", "VertexGlobal<Real>"},
    {"ZEnabler", "Chooser<Vector4>(vec(NDCPosition.x, NDCPosition.y, (((2.0 * NDCPosition.w) * ZOffset) - "
                 "NDCPosition.w), NDCPosition.w), NDCPosition)"},
    {"DiffuseIntensity", "FragmentGlobal<Real>"},
    {"SpecularIntensity", "FragmentGlobal<Real>"},
    {"Shininess", "FragmentGlobal<Real>"},
    {"Metal", "FragmentGlobal<Real>"},
    {"Opacity", "FragmentGlobal<Real>"},
    {"DiffuseLightColor", "FragmentGlobal<Color>"},
    {"AmbientLightColor", "FragmentGlobal<Color>"},
    {"Highlight", "FragmentGlobal<Color>"},
    {"Light1Position_in", "FragmentGlobal<Vector3>"},
    {"CameraPos", "VertexGlobal<Vector3>"},
    {"VV", "VertexLocal<Vector3>(Normalize<Vector3>((CameraPos - Position_in)))"},
    {"View", "Interpolated<Vector3>(VV)"},
    {"VF", "FragmentLocal<Vector3>(View)"},
    {"DiffuseLight", "FragmentLocal<Vector3>((DiffuseLightColor.rgb * (LightIntensity * DiffuseIntensity)))"},
    {"HalfAngle", "FragmentLocal<Vector3>(Normalize<Vector3>((VF + Light1Position_in)))"},
    {"AmbientEnabler", "Chooser<Vector3>(AmbientLightColor.rgb, 0.0,0.0,0.0)"},
    {"CombineDiffuse", "FragmentLocal<Vector3>((DiffuseLight + AmbientEnabler))"},
    {"DiffuseEnabler", "Chooser<Vector3>(CombineDiffuse, AmbientEnabler)"},
};

// The lighting of all but the back-face material. "$" is the surface color, which is all that
// differs between them here. The enablers form a chain in which each takes the one before as an
// input: lighting, color overlay, shadow map, opacity, premultiplying, highlight, shadow writing
// and last AlphaTextureEnabler, which feeds the material's color. LightIntensity is here and not
// in Common because the back-face material works it out from a reversed normal.
const Definitions StandardLighting = {
    {"LightIntensity", "FragmentLocal<Real>(((Normal dot Light1Position_in) max 0.0))"},
    {"SpecularColor", "FragmentLocal<Vector3>(LinearBlend<Vector3>(DiffuseLightColor.rgb, $.rgb, Metal))"},
    {"SpecularLight", "FragmentLocal<Vector3>((SpecularColor * ((((Normal dot HalfAngle) pow Shininess) max 0.0) * "
                      "SpecularIntensity)))"},
    {"CombineSpecular", "FragmentLocal<Vector3>((SpecularLight + (DiffuseEnabler * $.rgb)))"},
    {"SpecularEnabler", "Chooser<Vector3>(CombineSpecular, (DiffuseEnabler * $.rgb))"},
    {"LightingEnabler", "Chooser<Vector4>(vec(SpecularEnabler, $.a), $)"},
    {"ColorOverlay", "FragmentGlobal<Color>"},
    {"ApplyColorOverlay", "Blender(ColorOverlay, LightingEnabler) saved"},
    {"ColorOverlayEnabler", "Chooser<Vector4>(LightingEnabler, ApplyColorOverlay)"},
    {"ShadowMapTransformToLightSpace", "VertexGlobal<Matrix4>"},
    {"WorldToLightSpaceXform", "MatrixTransform4(ShadowMapTransformToLightSpace, ZEnabler)"},
    {"ShadowMapCoord", "Interpolated<Vector4>(WorldToLightSpaceXform)"},
    {"ShadowMap", "FragmentGlobal<Texture>"},
    {"ShadowDarkness", "FragmentGlobal<Real>"},
    {"ShadowMapTexelSize", "FragmentGlobal<Vector2>"},
    {"ShadowMapBlock", "ShadowMap(ShadowMap, ShadowMapCoord, ShadowDarkness, ShadowMapTexelSize)"},
    {"ShadowMapEnabler", "Chooser<Vector4>((ColorOverlayEnabler * vec(ShadowMapBlock, ShadowMapBlock, ShadowMapBlock, "
                         "1.0)), ColorOverlayEnabler)"},
    {"OpacityPremultiplyEnabler",
     "Chooser<Vector4>(vec(ShadowMapEnabler.rgb, (ShadowMapEnabler.a * Opacity)), (ShadowMapEnabler * Opacity))"},
    {"OpacityEnabler", "Chooser<Vector4>(OpacityPremultiplyEnabler, ShadowMapEnabler)"},
    {"ApplyPremultiplyAlpha", "FragmentLocal<Vector4>(vec((OpacityEnabler.rgb * OpacityEnabler.a), OpacityEnabler.a))"},
    {"LayerBlendPremultiplyAlphaEnabler", "Chooser<Vector4>(OpacityEnabler, ApplyPremultiplyAlpha)"},
    {"ApplyHighlight", "Blender(Highlight, LayerBlendPremultiplyAlphaEnabler) saved"},
    {"HighlightEnabler", "Chooser<Vector4>(ApplyHighlight, LayerBlendPremultiplyAlphaEnabler)"},
    {"FragPosition", "FragmentPosition"},
    {"Depth", "FragmentLocal<Real>(FragPosition.z)"},
    {"ShadowWriteEnabler", "Chooser<Vector4>(HighlightEnabler, vec(Depth, Depth, Depth, 1.0))"},
    {"AlphaTextureMap", "FragmentGlobal<Texture>"},
    {"AlphaTexture_UV0_in", "PerVertex<Vector2>"},
    {"AlphaTexture_UV", "Interpolated<Vector2>(AlphaTexture_UV0_in)"},
    {"AlphaTexture", "Texture(AlphaTextureMap, AlphaTexture_UV)"},
    {"AlphaTexPremultiplyEnabler",
     "Chooser<Vector4>(vec(ShadowWriteEnabler.rgb, (ShadowWriteEnabler.a * AlphaTexture.a)), "
     "vec((ShadowWriteEnabler.rgb * AlphaTexture.a), (ShadowWriteEnabler.a * AlphaTexture.a)))"},
    {"AlphaTextureEnabler", "Chooser<Vector4>(ShadowWriteEnabler, AlphaTexPremultiplyEnabler)"},
};

// Finds how far a pixel lies from four edges, takes the nearer of each opposite pair and looks
// both up in the Distribution texture. Nothing in this table uses the results, xDist and yDist;
// they enter through the color that `smoothed` builds in the wiring test. The y coordinate is
// flipped with VPHeight before the edges are applied.
const Definitions AntiAliasing = {
    {"E0", "PerVertex<Vector3>"},
    {"E1", "PerVertex<Vector3>"},
    {"E2", "PerVertex<Vector3>"},
    {"E3", "PerVertex<Vector3>"},
    {"E0Frag", "Interpolated<Vector3>(E0)"},
    {"E1Frag", "Interpolated<Vector3>(E1)"},
    {"E2Frag", "Interpolated<Vector3>(E2)"},
    {"E3Frag", "Interpolated<Vector3>(E3)"},
    {"VPHeight", "FragmentGlobal<Real>"},
    {"Distribution", "FragmentGlobal<Texture>"},
    {"FragPosition_AA", "FragmentPosition"},
    {"screenPos", "FragmentLocal<Vector3>(vec(FragPosition_AA.x, (VPHeight - FragPosition_AA.y), 1.0))"},
    {"result", "FragmentLocal<Vector4>(vec((screenPos dot E0Frag), (screenPos dot E1Frag), (screenPos dot E2Frag), "
               "(screenPos dot E3Frag)))"},
    {"xAlpha", "FragmentLocal<Real>((result.x min result.z))"},
    {"yAlpha", "FragmentLocal<Real>((result.y min result.w))"},
    {"xUV", "FragmentLocal<Vector2>(vec(xAlpha, 0.5))"},
    {"yUV", "FragmentLocal<Vector2>(vec(yAlpha, 0.5))"},
    {"xSampler", "Texture(Distribution, xUV)"},
    {"ySampler", "Texture(Distribution, yUV)"},
    {"xDist", "FragmentLocal<Vector4>(xSampler)"},
    {"yDist", "FragmentLocal<Vector4>(ySampler)"},
};

// Has no "$": the color comes from TextureEnabler, which has to be joined in, with BlendColor
// mixed into it. The diffuse light uses the normal subtracted from zero, while the highlights use
// the normal as it is. The chain ends at HighlightEnabler, so the material has no shadow map,
// color overlay or alpha texture.
const Definitions BackFaceLighting = {
    {"BlendColor", "FragmentGlobal<Color>"},
    {"Blended_color", "FragmentLocal<Vector3>(LinearBlend<Vector3>(TextureEnabler.rgb, BlendColor.rgb, BlendColor.a))"},
    {"BlendEnabler", "Chooser<Vector3>(TextureEnabler.rgb, Blended_color)"},
    {"NormalizeNormal", "FragmentLocal<Vector3>(Normalize<Vector3>(Normal))"},
    {"BackFaceNormal", "FragmentLocal<Vector3>((0.0,0.0,0.0 - NormalizeNormal))"},
    {"LightIntensity", "FragmentLocal<Real>(((BackFaceNormal dot Light1Position_in) max 0.0))"},
    {"SpecularColor", "FragmentLocal<Vector3>(LinearBlend<Vector3>(DiffuseLightColor.rgb, BlendEnabler, Metal))"},
    {"SpecularLight", "FragmentLocal<Vector3>((SpecularColor * ((((NormalizeNormal dot HalfAngle) pow Shininess) max "
                      "0.0) * SpecularIntensity)))"},
    {"CombineSpecular", "FragmentLocal<Vector3>((SpecularLight + (DiffuseEnabler * BlendEnabler)))"},
    {"SpecularEnabler", "Chooser<Vector3>(CombineSpecular, (DiffuseEnabler * BlendEnabler))"},
    {"LightingEnabler",
     "Chooser<Vector4>(vec(SpecularEnabler, TextureEnabler.a), vec(BlendEnabler, TextureEnabler.a))"},
    {"ApplyOpacity", "FragmentLocal<Vector4>(vec(LightingEnabler.rgb, (LightingEnabler.a * Opacity)))"},
    {"OpacityEnabler", "Chooser<Vector4>(ApplyOpacity, LightingEnabler)"},
    {"ApplyHighlight", "Blender(Highlight, OpacityEnabler) saved"},
    {"HighlightEnabler", "Chooser<Vector4>(ApplyHighlight, OpacityEnabler)"},
};

class DefaultMaterials : public EngineTest {
protected:
    // Every test starts with the materials made, so a further call within a test is a repeated
    // one.
    DefaultMaterials() { Materials().InitializeDefaultMaterials(); }

    // Looks at both ends of the material, its position and its color, and then at every named
    // block. Blocks with generated names are not looked up but checked as part of the text of the
    // named blocks that use them.
    static void ExpectGraph(const char* name, const Definitions& expected, const char* color = "AlphaTextureEnabler")
    {
        SCOPED_TRACE(name);
        const Ref<Material> material = Materials().Find(Hash(name));
        ASSERT_TRUE(material);
        EXPECT_EQ(Refer(material->Position_In), "ZEnabler");
        EXPECT_EQ(Refer(material->Color_In), color);

        // Entries are struck off as their blocks turn up, so whatever is left at the end was
        // expected but is not in the graph.
        Definitions missing = expected;
        for (const MaterialBlock* block : material->GetBlocks()) {
            if (!IsUnnamed(*block)) {
                const std::string blockName = ToStdString(block->GetName());
                // For a name that is not in the table, the lookup makes an empty entry, so a
                // surplus block fails the comparison. A second block of the same name fails as
                // well, since the first has removed the entry.
                EXPECT_EQ(Define(*block), missing[blockName]) << blockName;
                missing.erase(blockName);
            }
        }
        EXPECT_EQ(missing, Definitions());
    }
};

TEST_F(DefaultMaterials, AreWiredBlockForBlock)
{
    const Definitions uv = {{"UV0_in", "PerVertex<Vector2>"}, {"UV", "Interpolated<Vector2>(UV0_in)"}};
    const Definitions vertexColor = {{"Color_in", "PerVertex<Color>"}, {"Color", "Interpolated<Color>(Color_in)"}};
    const Definitions solid = {{"DiffuseColor", "FragmentGlobal<Color>"}};
    const Definitions sampled =
        Join({uv, {{"DiffuseMap", "FragmentGlobal<Texture>"}, {"Texture", "Texture(DiffuseMap, UV)"}}});
    const Definitions sampledOrSolid =
        Join({sampled, solid, {{"TextureEnabler", "Chooser<Vector4>(Texture, DiffuseColor)"}}});
    // Takes over the entries for a sampled or solid color and replaces two: the texture variable
    // is now marked as saved, and UV passes through a transform that can be switched off.
    const Definitions textured = Join({sampledOrSolid,
                                       {{"DiffuseMap", "FragmentGlobal<Texture> saved"},
                                        {"UVTransform", "VertexGlobal<Matrix3>"},
                                        {"UVXform", "MatrixTransform3(UVTransform, vec(UV0_in, 1.0))"},
                                        {"UVTransformEnabler", "Chooser<Vector2>(UV0_in, UVXform.xy)"},
                                        {"UV", "Interpolated<Vector2>(UVTransformEnabler)"}}});
    const Definitions dropShadow = {{"DropShadowColor", "FragmentGlobal<Color> saved"},
                                    {"DiffuseMap", "FragmentGlobal<Texture> saved"},
                                    {"DropShadowAlphaTexture", "Texture(DiffuseMap, UV)"}};
    const Definitions glyph = {{"AlphaMap", "FragmentGlobal<Texture>"},
                               {"Alpha", "Texture(AlphaMap, UV)"},
                               {"TextColor", "FragmentLocal<Vector4>(vec(Color.rgb, (Color.a * Alpha.a)))"}};
    const Definitions image = {{"TextColor", "FragmentLocal<Vector4>((Texture * Color))"}};
    const Definitions lit = Join({Common, StandardLighting});
    // Fills "$" with the color whose alpha is scaled by the coverage in both directions. For
    // "Solid_AA" it becomes "vec(DiffuseColor.rgb, ((xDist.a * yDist.a) * DiffuseColor.a))". The
    // joins that follow need no color, as no "$" is left.
    const auto smoothed = [&](const std::string& color) {
        return Join({Common, StandardLighting, AntiAliasing},
                    "vec(" + color + ".rgb, ((xDist.a * yDist.a) * " + color + ".a))");
    };

    ExpectGraph("Texture", Join({lit, textured}, "TextureEnabler"));
    ExpectGraph("Texture_AA", Join({smoothed("TextureEnabler"), textured}));
    ExpectGraph("Solid", Join({lit, solid}, "DiffuseColor"));
    ExpectGraph("Solid_AA", Join({smoothed("DiffuseColor"), solid}));
    // The color is a block with a generated name, so its whole text appears wherever "$" stood.
    ExpectGraph("DropShadow", Join({lit, uv, dropShadow},
                                   "vec(DropShadowColor.rgb, (DropShadowColor.a * DropShadowAlphaTexture.a))"));
    ExpectGraph("TextImage", Join({lit, sampled, vertexColor, image}, "TextColor"));
    ExpectGraph("Text", Join({lit, uv, vertexColor, glyph}, "TextColor"));
    ExpectGraph("TextUnderline", Join({lit, vertexColor}, "Color"));
    // The only material whose color does not come from AlphaTextureEnabler, so the name is given.
    ExpectGraph("BackFaceLighting", Join({Common, BackFaceLighting, sampledOrSolid}), "HighlightEnabler");

    // The text above cannot tell a shared block from two alike; the counts can.
    EXPECT_EQ(Materials().Find(Hash("BackFaceLighting"))->GetBlocks().GetCount(), 98u);
    EXPECT_EQ(Materials().Find(Hash("Texture_AA"))->GetBlocks().GetCount(), 185u);
}

// A block counts as enabled when the chosen configuration reaches it. For each switch the test
// picks a block that is reached only through the side that the switch turns on.
TEST_F(DefaultMaterials, EachSwitchTurnsOnTheFeatureThatItNames)
{
    MaterialProperty instance;
    instance.SetMaterial(BuiltInMaterial::Texture);
    const StandardBlocks& blocks = instance.GetStandardBlocks();
    const auto isEnabled = [&](const char* name) {
        // Has to come after each change of a switch, so that the records asked in the next line
        // belong to the current settings.
        instance.EnsureConfig();
        return instance.GetMaterial()->FindBlockByName(Hash(name))->IsEnabled(instance.GetConfig()->GetRecords());
    };
    const auto expectGuards = [&](auto slot, const char* feature) {
        const bool wasOn = instance.IsSwitchOn(slot);
        // Ends with the state found at the start, because some blocks lie behind several switches.
        // Shininess needs SpecularEnabler and also LightingEnabler, so lighting left off by an
        // earlier check would hide it.
        for (const bool on : {true, false, wasOn}) {
            instance.SetSwitch(slot, on);
            EXPECT_EQ(isEnabled(feature), on) << feature;
        }
    };
    expectGuards(blocks.TextureEnabler, "DiffuseMap");
    expectGuards(blocks.UVTransformEnabler, "UVTransform");
    expectGuards(blocks.ZEnabler, "ZOffset");
    expectGuards(blocks.LightingEnabler, "Normal");
    expectGuards(blocks.AmbientEnabler, "AmbientLightColor");
    expectGuards(blocks.DiffuseEnabler, "DiffuseIntensity");
    expectGuards(blocks.SpecularEnabler, "Shininess");
    expectGuards(blocks.ColorOverlayEnabler, "ColorOverlay");
    expectGuards(blocks.ShadowMapEnabler, "ShadowMap");
    expectGuards(blocks.OpacityEnabler, "Opacity");
    expectGuards(blocks.LayerBlendPremultiplyAlphaEnabler, "ApplyPremultiplyAlpha");
    expectGuards(blocks.HighlightEnabler, "Highlight");
    expectGuards(blocks.ShadowWriteEnabler, "Depth");
    expectGuards(blocks.AlphaTextureEnabler, "AlphaTextureMap");

    // These have no check of their own above, so this one only makes sure that they were found.
    // AlphaTexPremultiplyEnabler could not have one: both of its choices use the same named
    // blocks.
    EXPECT_TRUE(blocks.AlphaTexPremultiplyEnabler && blocks.WorldToView && blocks.ZOffset && blocks.UVTransform &&
                blocks.Highlight && blocks.ColorOverlay && blocks.AmbientLightColor && blocks.DiffuseLightColor &&
                blocks.Light1Position_in && blocks.CameraPos && blocks.DiffuseIntensity && blocks.SpecularIntensity &&
                blocks.Shininess && blocks.ShadowMap && blocks.ShadowMapTransformToLightSpace &&
                blocks.ShadowDarkness && blocks.ShadowMapTexelSize);
}

TEST_F(DefaultMaterials, AreMadeOnceNeverSavedAndOutlastCleaning)
{
    MaterialLibrary& library = Materials();
    // The fixture has already made the materials, so the second call must change nothing and the
    // count stays at nine.
    library.InitializeDefaultMaterials();
    EXPECT_EQ(library.GetCount(), 9u);
    EXPECT_EQ(LibraryManager::Instance()->GetMaterialLibrary(false), &library);
    EXPECT_EQ(LibraryManager::Instance()->GetMaterialLibrary(true)->GetCount(), 0u);

    const auto color = MaterialLibrary::CreateBlock<MaterialBlock_Literal<Color>>();
    // The name is taken by a built-in material, so no second one is made.
    EXPECT_FALSE(library.CreateMaterialWithStandardLighting(BuiltInMaterial::Solid, &color->Value_Out));

    const Bytes peer = Peer("p", "Variable_Out");
    // Two small materials that are complete enough to load: one block, "p", feeds both position
    // and color.
    const Bytes block = BlockTag("VertexGlobalVariable<Vector4>", "p");
    const Bytes stored = Tag("MaterialLibrary", MaterialTag(1, block, peer, peer) + MaterialTag(2, block, peer, peer));
    ASSERT_TRUE(library.Load(*OpenRecords(stored), true, false));
    // The library now holds eleven materials but writes only the two that were loaded.
    EXPECT_EQ(SavedBy(library), stored);

    MaterialProperty instance;
    // Using material 2 is what keeps it through the cleaning. Nobody uses material 1, so it goes,
    // and 9 + 1 = 10 are left.
    instance.SetMaterial(2u);
    library.GarbageCollection(true);
    EXPECT_EQ(library.GetCount(), 10u);
    EXPECT_FALSE(library.Find(1));
    // Unlike the cleaning, this takes material 2 away although `instance` still uses it. The nine
    // built-in ones stay, and so does the library itself, which is used again below.
    LibraryManager::Instance()->ClearAllLibraries();
    EXPECT_EQ(library.GetCount(), 9u);
    EXPECT_FALSE(library.Find(2));
}

} // namespace
} // namespace lumora::test
