/*
 * Draws a sprite of four by four pixels with one material at a time and compares the pixels read
 * back with colours worked out by hand. A test either sets switches and globals of a built-in
 * material through small helper functions, or builds a graph, which is registered in the current
 * material library under a new number and takes the surface colour's place. Each new surface
 * empties the scene first, so one test can go through a whole table of cases. A frame has to be
 * run after the material is set up and before a pixel is read.
 */
#include "support/PictureTest.h"
#include "support/TraceCapture.h"

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/library/MaterialBuilders.h>

namespace lumora::test {
namespace {

using Blocks = StandardBlocks;
using Adjust = void (*)(MaterialProperty&, const Blocks&);

/// Draws one sprite over nothing, so that a pixel is the material's colour multiplied by its alpha.
class MaterialPictureTest : public PictureTest {
protected:
    // The expected colours of the built-in materials are worked out from this one, so a change
    // here means working out the table anew.
    static constexpr Color Surface{0.8f, 0.4f, 0.2f, 1.0f};

    Sprite& AddSurface(uint32_t material)
    {
        // Takes away the sprite of the case before, so references to it or to its material must
        // not be used after this call.
        scene->DetachAll();
        device->SetClearColor(Color::None);
        Sprite& sprite = AddSolid({0, 0, 4, 4}, Surface);
        sprite.MaterialInstance.SetMaterial(material);
        // Texture and colour are set after the material, so that they hold for the one that is
        // drawn.
        sprite.SetTexture(nullptr);
        sprite.SetColor(Surface);
        return sprite;
    }

    /// The graph takes the place of the surface colour in the standard material.
    void ExpectGraph(const MaterialBlockExpression_Vector4& graph, const Color& color)
    {
        // Adds a new sprite and material at each call. The graphs given here have one colour all
        // over, so any pixel inside the sprite would do.
        AddGraph(graph);
        RunFrame();
        ExpectPixel(1, 2, color);
    }

    Sprite& AddGraph(const MaterialBlockExpression_Vector4& graph)
    {
        MaterialLibrary& library = *LibraryManager::Instance()->GetCurrentMaterialLibrary();
        // Counted up before use, so the first graph is number 1 and no two graphs of a test share
        // a number.
        EXPECT_TRUE(library.CreateMaterialWithStandardLighting(++m_lastID, graph));
        return AddSurface(m_lastID);
    }

    // The number of the newest graph, by which a test finds its material in a warning.
    uint32_t GetLastID() const { return m_lastID; }

private:
    uint32_t m_lastID = 0;
};

/// A light of (1, 0.5, 1) whose cosine with the normal is 0.8, as is that of the half angle, and ambient light of 0.25.
void Light(MaterialProperty& m, const Blocks& b, bool ambient, float diffuse, float specular, float towards = 0.8f)
{
    // An intensity of zero switches its stage off instead of multiplying by zero, so "unlit" is
    // lighting with no stage on, which is black.
    m.SetSwitch(b.LightingEnabler, true);
    m.SetSwitch(b.AmbientEnabler, ambient);
    m.SetSwitch(b.DiffuseEnabler, diffuse > 0.0f);
    m.SetSwitch(b.SpecularEnabler, specular > 0.0f);
    m.SetGlobal(b.AmbientLightColor, {0.25f, 0.25f, 0.25f, 1.0f});
    m.SetGlobal(b.DiffuseLightColor, {1.0f, 0.5f, 1.0f, 1.0f});
    // (0, 0.6, 0.8) has length one, as 0.36 + 0.64 = 1, so its z is the cosine with a normal along
    // z. A `towards` of -0.8 puts the light behind the sprite.
    m.SetGlobal(b.Light1Position_in, {0.0f, 0.6f, towards});
    // The camera is so far out along the light's direction that the sprite's own size does not
    // matter: the directions to the eye and to the light are the same, and so is the half angle
    // between them.
    m.SetGlobal(b.CameraPos, Vector3(0.0f, 0.6f, towards) * 1e6f);
    m.SetGlobal(b.DiffuseIntensity, diffuse);
    m.SetGlobal(b.SpecularIntensity, specular);
    // The cosine is squared: 0.8 * 0.8 = 0.64, and an intensity of 0.5 makes that 0.32 before the
    // light's colour.
    m.SetGlobal(b.Shininess, 2.0f);
}

// The algorithm is a template argument so that each one is a plain function that fits Adjust. The
// overlay's alpha of one half puts the result midway: multiplying red gives 0.8 * 0.1 = 0.08, and
// halfway from 0.8 to that is 0.44.
template <uint32_t Algorithm>
void Overlay(MaterialProperty& m, const Blocks& b)
{
    m.SetSwitch(b.ColorOverlayEnabler, true);
    m.SetGlobal(b.ColorOverlay, {0.1f, 0.5f, 1.0f, 0.5f});
    m.SetBlenderAlgorithm(b.ApplyColorOverlay, BlenderAlgorithm::Enum{Algorithm});
}

// The alpha becomes 0.5 and, as pixels hold colour times alpha, the surface shows as (0.4, 0.2,
// 0.1, 0.5).
void Fade(MaterialProperty& m, const Blocks& b)
{
    m.SetSwitch(b.OpacityEnabler, true);
    m.SetGlobal(b.Opacity, 0.5f);
}

// The highlight's alpha is its share: a quarter of blue and three quarters of the surface make the
// blue 0.2 * 0.75 + 0.25 = 0.4.
void Highlight(MaterialProperty& m, const Blocks& b)
{
    m.SetSwitch(b.HighlightEnabler, true);
    m.SetGlobal(b.Highlight, {0.0f, 0.0f, 1.0f, 0.25f});
}

void Wipe(MaterialProperty& m, const Blocks& b)
{
    // 102 of 255 is exactly 0.4, so the expected values need no rounding.
    const uint8_t alpha = 102;
    m.SetSwitch(b.AlphaTextureEnabler, true);
    m.SetTexture(b.AlphaTextureMap, Texture::CreateTexture(1, 1, TextureFormat::Alpha8, &alpha, 1));
}

TEST_F(MaterialPictureTest, TheStagesOfTheBuiltInMaterials)
{
    struct Case {
        const char* name;
        Adjust adjust;
        Color color;
        // Last and with a default, so that a case names a material only where it is not Solid.
        uint32_t material = BuiltInMaterial::Solid;
    };
    // "in order" pins the sequence of the stages. In blue: ambient light leaves 0.05, the overlay
    // makes it (0.05 + 1) / 2 = 0.525, the highlight 0.525 * 0.75 + 0.25 = 0.64375, and the alpha
    // of 0.5 * 0.4 = 0.2 leaves 0.12875. "metal" takes the surface's colour for the specular light
    // in place of the light's own.
    const Case cases[] = {
        {"plain", [](auto&, auto&) {}, {0.8f, 0.4f, 0.2f, 1.0f}},
        {"unlit", [](auto& m, auto& b) { Light(m, b, false, 0, 0); }, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"ambient", [](auto& m, auto& b) { Light(m, b, true, 0, 0); }, {0.2f, 0.1f, 0.05f, 1.0f}},
        {"diffuse", [](auto& m, auto& b) { Light(m, b, false, 0.5f, 0); }, {0.32f, 0.08f, 0.08f, 1.0f}},
        {"specular", [](auto& m, auto& b) { Light(m, b, false, 0, 0.5f); }, {0.32f, 0.16f, 0.32f, 1.0f}},
        {"metal",
         [](auto& m, auto& b) { Light(m, b, false, 0, 0.5f), m.SetGlobal(b.Metal, 1.0f); },
         {0.256f, 0.128f, 0.064f, 1.0f}},
        {"all lights", [](auto& m, auto& b) { Light(m, b, true, 0.5f, 0.5f); }, {0.84f, 0.34f, 0.45f, 1.0f}},
        {"from behind", [](auto& m, auto& b) { Light(m, b, true, 0.5f, 0.5f, -0.8f); }, {0.2f, 0.1f, 0.05f, 1.0f}},
        {"back face",
         [](auto& m, auto& b) { Light(m, b, false, 0.5f, 0, -0.8f); },
         {0.32f, 0.08f, 0.08f, 1.0f},
         BuiltInMaterial::BackFaceLighting},
        {"normal overlay", Overlay<5>, {0.45f, 0.45f, 0.6f, 1.0f}},
        {"screen", Overlay<6>, {0.81f, 0.55f, 0.6f, 1.0f}},
        {"overlay", Overlay<7>, {0.72f, 0.4f, 0.3f, 1.0f}},
        {"multiply", Overlay<8>, {0.44f, 0.3f, 0.2f, 1.0f}},
        {"add", Overlay<9>, {0.85f, 0.65f, 0.7f, 1.0f}},
        {"opacity", Fade, {0.4f, 0.2f, 0.1f, 0.5f}},
        {"layer blend",
         [](auto& m, auto& b) { Fade(m, b), m.SetSwitch(b.LayerBlendPremultiplyAlphaEnabler, true); },
         {0.4f, 0.2f, 0.1f, 0.5f}},
        {"highlight", Highlight, {0.6f, 0.3f, 0.4f, 1.0f}},
        {"alpha texture", Wipe, {0.32f, 0.16f, 0.08f, 0.4f}},
        {"in order",
         [](auto& m, auto& b) { Light(m, b, true, 0, 0), Overlay<5>(m, b), Fade(m, b), Highlight(m, b), Wipe(m, b); },
         {0.0225f, 0.045f, 0.12875f, 0.2f}},
        {"shadow",
         [](auto& m, auto& b) {
             // The whole sprite lies in shadow, and a darkness of 0.75 leaves a quarter of the
             // surface's colour.
             m.SetSwitch(b.ShadowMapEnabler, true);
             m.SetTexture(b.ShadowMap, Paint("G"));
             m.SetGlobal(b.ShadowDarkness, 0.75f);
         },
         {0.2f, 0.1f, 0.05f, 1.0f}},
        {"depth", [](auto& m, auto& b) { m.SetSwitch(b.ShadowWriteEnabler, true); }, {0.5f, 0.5f, 0.5f, 1.0f}},
        {"drop shadow",
         [](auto& m, auto& b) { m.SetTexture(b.DiffuseMap, Paint("r")); },
         {0.502f, 0.502f, 0.502f, 0.502f},
         BuiltInMaterial::DropShadow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new surface for each case, so no switch or global carries over from the one before.
        MaterialProperty& material = AddSurface(c.material).MaterialInstance;
        RunFrame(0.0f, [&] { c.adjust(material, material.GetStandardBlocks()); });
        ExpectPixel(1, 1, c.color);
    }
}

TEST_F(MaterialPictureTest, SmoothEdgesFadeOverTheLastHalfPixel)
{
    // The sprite now covers 0.25 to 4.25 across and 0.875 to 4.875 down, and a pixel is judged at
    // its centre. Pixel 0 has its centre 0.25 inside the left edge, half of the half pixel, so
    // 0.5; row 4 lies 0.375 inside, so 0.75. At the corner the two multiply to 0.375.
    AddSurface(BuiltInMaterial::Solid_AA).Position = Vector3(0.25f, 0.875f, 0.0f);
    RunFrame();
    ExpectPixel(0, 2, Surface * 0.5f);
    ExpectPixel(1, 1, Surface);
    ExpectPixel(3, 3, Surface);
    ExpectPixel(2, 4, Surface * 0.75f);
    ExpectPixel(0, 4, Surface * 0.375f);
}

TEST_F(MaterialPictureTest, EveryBinaryOperation)
{
    const auto half = MaterialLibrary::MakeLiteralReal(0.5f);
    // Left is less than right in the first two components and greater in the third, so an
    // operation that compares them shows both of its answers in one colour.
    const auto left = MakeLiteralVector3({0.25f, 0.4f, 0.64f}), right = MakeLiteralVector3({0.5f, 0.8f, 0.5f});
    // The place in the list is the operation's number, so the rows must keep the order of
    // BinaryOperation. Row 4 is the dot product in all three components, 0.125 + 0.32 + 0.32 =
    // 0.765; row 5 is the cross product.
    const Vector3 results[] = {
        {0.75f, 1.2f, 1.14f},
        {-0.25f, -0.4f, 0.14f},
        {0.125f, 0.32f, 0.32f},
        {0.5f, 0.5f, 1.28f},
        {0.765f, 0.765f, 0.765f},
        {-0.312f, 0.195f, 0.0f},
        {0.5f, 0.4804f, 0.8f},
        {0.25f, 0.4f, 0.5f},
        {0.5f, 0.8f, 0.64f},
        {0.25f, 0.4f, 0.64f},
        {0.5f, 0.8f, 0.5f},
        {1.0f, 1.0f, 0.0f},
        {},
    };
    for (uint32_t operation = 0; operation < std::size(results); ++operation) {
        SCOPED_TRACE(operation);
        // Moved and halved, so that no result is cut off.
        const auto result = MakeBinaryOp3(BinaryOperation::Enum(operation), left, right);
        // The least result, -0.4, shows as 0.05 and the greatest, 1.28, as 0.89. The expected
        // colour is moved and halved in the same way below, so the two must change together.
        const auto shown =
            MakeMultiply313(MakeBinaryOp3(BinaryOperation::Add, result, MakeLiteralVector3({0.5f, 0.5f, 0.5f})), half);
        const Vector3 color = (results[operation] + Vector3(0.5f, 0.5f, 0.5f)) * 0.5f;
        ExpectGraph(MaterialLibrary::MakeConstructor431(shown, MaterialLibrary::MakeLiteralReal(1.0f)),
                    {color.x, color.y, color.z, 1.0f});
    }
}

TEST_F(MaterialPictureTest, MatricesMultiplyInPinOrderAndAnswerRows)
{
    const auto move = MaterialLibrary::CreateBlock<MaterialBlock_Literal<Matrix4>>();
    const auto scale = MaterialLibrary::CreateBlock<MaterialBlock_Literal<Matrix4>>();
    const auto number = MaterialLibrary::CreateBlock<MaterialBlock_Literal<int>>();
    const auto product = MaterialLibrary::CreateBlock<MaterialBlock_MatrixMul4>();
    const auto row = MaterialLibrary::CreateBlock<MaterialBlock_MatrixRow<Matrix4>>();
    // The numbers tell the orders apart. Scale times move has the row (0, 0.5, 0, 0.5 * 2 = 1),
    // which is opaque; move times scale would end in 2, and a column in place of the row would end
    // in 0.
    move->Value = Matrix4::FromTranslation({0.0f, 2.0f, 0.0f});
    scale->Value = Matrix4::FromScale({1.0f, 0.5f, 1.0f});
    number->Value = 1;
    product->TransformLeft_In.Connect(scale->Value_Out);
    product->TransformRight_In.Connect(move->Value_Out);
    row->Variable_In.Connect(product->Transform_Out);
    row->Row_In.Connect(number->Value_Out);
    ExpectGraph(row->Variable_Out, {0.0f, 0.5f, 0.0f, 1.0f});
}

TEST_F(MaterialPictureTest, MiswiredAndOversizedGraphsAreSurvived)
{
    const auto array = MaterialLibrary::CreateBlock<MaterialBlock_ArrayGlobalVariable<Matrix4>>();
    const auto sample = MaterialLibrary::CreateBlock<MaterialBlock_Texture>();
    const auto element = MaterialLibrary::CreateBlock<MaterialBlock_Index<Vector4>>();
    const auto texture = MaterialLibrary::CreateBlock<MaterialBlock_TextureVariable>();
    // SetPeer joins pins whose types do not agree: a texture is read as an array, an array of
    // matrices serves as index and as sampler. The graph still has to draw, and the sample that
    // has no texture gives white.
    element->Variable_In.SetPeer(&texture->Variable_Out);
    element->Index_In.SetPeer(&array->Variable_Out);
    sample->Sampler_In.SetPeer(&array->Variable_Out);
    sample->UV_In.SetPeer(&element->Variable_Out);
    ExpectGraph(sample->Color_Out, Color::White);

    MaterialBlockExpression_Vector4 wide = sample->Color_Out;
    // Each round multiplies the last result by itself, so 1100 blocks hold 2 to the power of 1100
    // paths. Code that walks the graph has to visit a block once, not once for each path to it, or
    // it would not come to an end.
    for (int i = 0; i < 1100; ++i)
        wide = MakeMultiply4(wide, wide);
    // Has to exist before the graph is first drawn, as the warning is expected from that drawing.
    const TraceCapture traces;
    ExpectGraph(wide, Color::None);
    // A second frame with the same material: the count of one below means that the warning is
    // given once, not at each frame. The material itself draws nothing.
    RunFrame();
    EXPECT_EQ(traces.Count("registers"), 1) << traces.GetText();
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "material " + std::to_string(GetLastID()) + ": its graph needs"))
        << traces.GetText();
}

TEST_F(MaterialPictureTest, AnArrayReadForEachFragmentGivesTheElementThatItsIndexNames)
{
    const Vector4 palette[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    // Draws the palette by the index given and answers the picture as text. Each call makes a new
    // graph, so the array's values have to be set on the new sprite's material, in the slot found
    // by the name's hash.
    const auto draw = [&](MaterialOutputOf<int>& index) {
        const auto array = MaterialLibrary::CreateBlock<MaterialBlock_ArrayGlobalVariable<Vector4>>(u"Palette");
        const auto element = MaterialLibrary::CreateBlock<MaterialBlock_Index<Vector4>>();
        element->Variable_In.Connect(array->Variable_Out);
        element->Index_In.Connect(index);
        Sprite& sprite = AddGraph(element->Variable_Out);
        sprite.MaterialInstance.SetArray(
            sprite.MaterialInstance.FindSlot<MaterialBlock_ArrayGlobalVariable<Vector4>>("Palette"_id), palette,
            std::size(palette));
        RunFrame();
        return Describe(*ReadBack());
    };
    const auto literal = [](int value) {
        const auto number = MaterialLibrary::CreateBlock<MaterialBlock_Literal<int>>();
        number->Value = value;
        return number;
    };
    // Element 2 is blue. The text has a letter for each pixel, six rows of eight, and a dot where
    // nothing was drawn.
    EXPECT_EQ(draw(literal(2)->Value_Out), "BBBB.... BBBB.... BBBB.... BBBB.... ........ ........");
    // An element that the array does not have is zero.
    EXPECT_EQ(draw(literal(4)->Value_Out), "........ ........ ........ ........ ........ ........");

    // Across the sprite, u from 0 to 1 numbers the four elements.
    const auto u = MaterialLibrary::CreateBlock<MaterialBlock_InterpolatedGlobalValue<RealFloat>>();
    u->Variable_In.Connect(
        MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<RealFloat>>(u"UV0_in")->Variable_Out);
    const auto index = MaterialLibrary::CreateBlock<MaterialBlock_FloatToInt>();
    // At the centres of the four pixels u is 0.125, 0.375, 0.625 and 0.875, which gives 0.5, 1.5,
    // 2.5 and 3.5, cut down to 0, 1, 2 and 3. Each lies midway between whole numbers, so a small
    // error of interpolation does not change the element.
    index->Variable_In.Connect(*MaterialLibrary::MakeBinaryOp1(BinaryOperation::Multiply, u->Variable_Out,
                                                               MaterialLibrary::MakeLiteralReal(4.0f))
                                    .output);
    EXPECT_EQ(draw(index->Variable_Out), "RGBW.... RGBW.... RGBW.... RGBW.... ........ ........");
}

} // namespace
} // namespace lumora::test
