// What only the GL back-end draws. The expected colours are worked out by hand from the formulas in the comments.

#include "AnsweredLimits.h"

#include "support/AllocationCounter.h"
#include "support/GlCalls.h"
#include "support/PictureTest.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/library/MaterialBuilders.h>
#include <lumora/render/device/Framebuffer.h>
#include <lumora/render/effects/LayerBlendEffect.h>
#include <lumora/render/meshes/StaticMeshInstance.h>
#include <lumora/render/particles/ParticleSystemInstance.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/render/textures/TextureMemStats.h>
#include <lumora/scene/nodes/Light.h>
#include <lumora/scene/settings/PropertyManager.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/node/Text.h>
#include <lumora/text/node/TextLayoutWorker.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string_view>

namespace lumora::test {
namespace {

constexpr Color Sea(0.2f, 0.4f, 0.6f, 1.0f);

class GlesPictureTest : public PictureTest {
protected:
    /// A mesh painted red, in front of the scene's other children.
    StaticMeshInstance& AddRedMesh(std::initializer_list<Vector3> vertices, std::initializer_list<Vector2> coordinates,
                                   std::initializer_list<unsigned short> indices)
    {
        auto& instance = Create<StaticMeshInstance>(*scene);
        instance.MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
        instance.MaterialInstance.SetTexture("DiffuseMap"_id, Paint("R"));
        const Ref<StaticMesh> mesh = ClassFactory::Instance()->Create<StaticMesh>(StaticMesh::s_ClassNameHash);
        mesh->Vertices = vertices;
        mesh->TextureCoords = coordinates;
        mesh->Indices = indices;
        instance.SetMesh(mesh);
        return instance;
    }

    Rgba PixelAt(int x, int y) { return GetPixels(*ReadBack())[y * device->GetSize().width + x]; }

    /// A sprite of `material` that samples green as "Map", in front of a red one whose program is built, is left out
    /// in two frames: the driver compiles nothing, and one Warning names the material and `limit`.
    void ExpectLeftOut(const Ref<Material>& material, const char* limit)
    {
        const TraceCapture traces;
        scene->DetachAll();
        AddSolid({0, 0, 2, 1}, Red);
        EXPECT_EQ(Draw(2, 1), "RR");
        scene->DetachAll();
        Sprite& broken = AddImage({0, 0, 2, 1}, Paint("G"));
        broken.MaterialInstance.SetMaterial(material);
        broken.MaterialInstance.SetTexture("Map"_id, Paint("G"));
        AddSolid({0, 0, 2, 1}, Red);
        // The driver never sees a program beyond the limits: some crash on one.
        const GlCalls before = GetGlCalls();
        EXPECT_EQ(Draw(2, 1), "RR");
        EXPECT_EQ(Draw(2, 1), "RR");
        EXPECT_EQ((GetGlCalls() - before).shaderCompiles, 0u);
        EXPECT_EQ(traces.Count("Leaving out the draws of material"), 1) << traces.GetText();
        EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "material " + std::to_string(material->GetID())))
            << traces.GetText();
        EXPECT_TRUE(traces.Contains(TraceLevel::Warning, limit)) << traces.GetText();
    }

    /// Runs a frame of an unchanged scene, which draws but makes no GL object, compiles nothing and uploads nothing.
    void ExpectASteadyFrame()
    {
        const GlCalls before = GetGlCalls();
        RunFrame();
        const GlCalls steady = GetGlCalls() - before;
        EXPECT_GT(steady.draws, 0u);
        EXPECT_EQ(steady.objectsMade, 0u);
        EXPECT_EQ(steady.shaderCompiles, 0u);
        EXPECT_EQ(steady.textureUploads, 0u);
    }

    /// A frame after a shadow-map pass over the same scene.
    void RunShadowedFrame()
    {
        BeginShadowedFrame();
        device->BeginScene();
        device->DrawSetup(scene.Get());
        device->EndScene(false);
        EndFrame(*device, 0);
    }

    /// A light that turns an eighth about y, so that its +z axis runs along (sin 45°, 0, cos 45°), as 90° about x takes
    /// y to z, and casts shadows of darkness 0.5.
    ParallelLight& AddSlantedLight()
    {
        auto& light = Create<ParallelLight>(*scene);
        light.CastsShadows = true;
        light.ShadowDarkness = 0.5f;
        const float half = std::sin(std::numbers::pi_v<float> / 8.0f);
        light.Rotation = Quaternion(0.0f, half, 0.0f, std::cos(std::numbers::pi_v<float> / 8.0f));
        light.Position = Vector3(0.0f, 0.0f, -50.0f);
        return light;
    }
};

TEST_F(GlesPictureTest, EachLayerBlendModeGivesItsFormulasColour)
{
    struct Case {
        int mode;
        float alpha;
        Color expected;
        Color upper = {0.5f, 0.5f, 0.5f, 1.0f};
    };
    // Upper u at alpha a over the opaque lower l = Sea: normal u·a + l·(1 − a), add u·a + l, multiply
    // u·a·l + l·(1 − a), screen u·a + l·(1 − u·a), overlay l·(1 − a) + a·o with o = 2·u·l where l ≤ 1/2 and
    // 1 − 2·(1 − u)·(1 − l) elsewhere. For u = 1/2, o = l.
    constexpr Color Upper(0.25f, 0.75f, 0.5f, 1.0f);
    const Case cases[] = {
        {-1, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}},         {4, 1.0f, {0.7f, 0.9f, 1.0f, 1.0f}},
        {5, 1.0f, {0.1f, 0.2f, 0.3f, 1.0f}},          {6, 1.0f, {0.6f, 0.7f, 0.8f, 1.0f}},
        {-1, 0.5f, {0.35f, 0.45f, 0.55f, 1.0f}},      {4, 0.5f, {0.45f, 0.65f, 0.85f, 1.0f}},
        {5, 0.5f, {0.15f, 0.3f, 0.45f, 1.0f}},        {6, 0.5f, {0.4f, 0.55f, 0.7f, 1.0f}},
        {25, 1.0f, {0.2f, 0.4f, 0.6f, 1.0f}},         {25, 1.0f, {0.1f, 0.6f, 0.6f, 1.0f}, Upper},
        {25, 0.5f, {0.15f, 0.5f, 0.6f, 1.0f}, Upper},
    };
    device->SetClearColor(Sea);
    device->ResetSize({2, 2});
    const TraceCapture traces;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " at " << c.alpha << " from " << c.upper.red);
        scene->DetachAll();
        const Ref<LayerBlendEffect> blend = MakeRef<LayerBlendEffect>();
        blend->BlendMode = c.mode;
        AddSolid({0, 0, 2, 2}, {c.upper.red, c.upper.green, c.upper.blue, c.alpha}).AddEffect(blend.Get());
        RunFrame();
        ExpectPixel(1, 1, c.expected);
    }
    EXPECT_FALSE(traces.Contains(TraceLevel::Error, "")) << traces.GetText();
}

TEST_F(GlesPictureTest, AnOverlaidLayerChangesOnlyWhatItCoversOnSurfacesOfAnySize)
{
    // Upper (0.25, 0.75, 0.5) over Sea: 2·u·l for red and green, whose lower values are at most 1/2, and
    // 1 − 2·(1 − u)·(1 − l) for blue.
    constexpr Color Overlaid(0.1f, 0.6f, 0.6f, 1.0f);
    device->SetClearColor(Sea);
    const Ref<LayerBlendEffect> blend = MakeRef<LayerBlendEffect>();
    blend->BlendMode = 25;
    Sprite& sprite = AddSolid({0, 0, 1, 1}, {0.25f, 0.75f, 0.5f, 1.0f});
    sprite.AddEffect(blend.Get());
    AddSolid({0, 0, 1, 1}, Sea);
    device->ResetSize({1, 1});
    RunFrame();
    ExpectPixel(0, 0, Overlaid);

    sprite.Position = Vector3(2.0f, 1.0f, 0.0f);
    device->ResetSize({4, 3});
    RunFrame();
    ExpectPixel(2, 1, Overlaid);
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {3, 1}, {2, 2}, {3, 2}})
        ExpectPixel(x, y, Sea);
}

TEST_F(GlesPictureTest, SpritesThatShareAProgramAndTexturesAreDrawnInOneCall)
{
    const Ref<Texture> red = Paint("R"), green = Paint("G");
    for (int i = 0; i < 3; ++i)
        AddImage({i, 0, i + 1, 1}, red);
    device->ResetSize({4, 1});
    RunFrame();
    GlCalls before = GetGlCalls();
    RunFrame();
    EXPECT_EQ((GetGlCalls() - before).draws, 1u);
    EXPECT_EQ(Describe(*ReadBack()), "RRR.");

    // One that samples another texture among them parts them, whichever way round they are drawn.
    scene->DetachAll();
    for (int i = 0; i < 4; ++i)
        AddImage({i, 0, i + 1, 1}, i == 1 ? green : red);
    RunFrame();
    before = GetGlCalls();
    RunFrame();
    EXPECT_EQ((GetGlCalls() - before).draws, 3u);
    EXPECT_EQ(Describe(*ReadBack()), "RGRR");
}

TEST_F(GlesPictureTest, StillGeometryIsSentOnceAndWhatChangesIsSentAgain)
{
    const Ref<Texture> red = Paint("R"), green = Paint("G");
    Sprite* sprites[3] = {};
    for (int i = 0; i < 3; ++i)
        sprites[i] = &AddImage({i * 2, 0, i * 2 + 1, 1}, red);
    device->ResetSize({6, 1});
    const GlCalls start = GetGlCalls();
    RunFrame();
    const uint64_t firstBytes = (GetGlCalls() - start).bufferBytes;
    EXPECT_GT(firstBytes, 0u);

    // Each step changes the scene, then a frame sends what changed, and the one after it nothing.
    struct Step {
        const char* change;
        std::function<void()> apply;
        const char* picture;
    };
    const Step steps[] = {
        {"nothing", [] {}, "R.R.R."},
        {"a size", [&] { sprites[1]->Size = SizeT<int>(2, 1); }, "R.RRR."},
        {"a place", [&] { sprites[2]->Position = Vector3(5.0f, 0.0f, 0.0f); }, "R.RR.R"},
        {"a texture", [&] { sprites[0]->SetTexture(green); }, "G.RR.R"},
        // The last one made is drawn first.
        {"the draws before", [&] { scene->Detach(sprites[2]); }, "G.RR.."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        GlCalls before = GetGlCalls();
        RunFrame();
        const GlCalls changed = GetGlCalls() - before;
        EXPECT_EQ(Describe(*ReadBack()), step.picture);
        if (std::string_view(step.change) != "nothing") {
            EXPECT_GT(changed.bufferBytes, 0u);
            EXPECT_LT(changed.bufferBytes, firstBytes);
        }

        before = GetGlCalls();
        RunFrame();
        const GlCalls still = GetGlCalls() - before;
        EXPECT_EQ(still.bufferBytes, 0u);
        EXPECT_EQ(still.repeatedAttributePointers, 0u);
        EXPECT_EQ(still.depthStencilClears, 1u);
        EXPECT_EQ(Describe(*ReadBack()), step.picture);
    }
}

TEST_F(GlesPictureTest, AMeshThatOnlyMovesKeepsItsVerticesOnTheGpu)
{
    // A square of 2 × 1 pixels, as two triangles.
    auto& instance = AddRedMesh({{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
                                {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}, {0, 1, 2, 0, 2, 3});
    device->ResetSize({5, 1});
    RunFrame();
    EXPECT_EQ(Describe(*ReadBack()), "RR...");

    for (const float x : {1.0f, 3.0f}) {
        instance.Position = Vector3(x, 0.0f, 0.0f);
        const GlCalls before = GetGlCalls();
        RunFrame();
        const GlCalls moved = GetGlCalls() - before;
        EXPECT_EQ(moved.bufferBytes, 0u) << x;
        EXPECT_EQ(moved.repeatedAttributePointers, 0u) << x;
    }
    EXPECT_EQ(Describe(*ReadBack()), "...RR");

    // A new list in the mesh's place is sent again.
    instance.GetMesh()->Vertices = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {}};
    const GlCalls before = GetGlCalls();
    RunFrame();
    EXPECT_GT((GetGlCalls() - before).bufferBytes, 0u);
    EXPECT_EQ(Describe(*ReadBack()), "...R.");
}

TEST_F(GlesPictureTest, StillTextIsSentOnceAndARecolouredOneAgain)
{
    std::filesystem::create_directory_symlink(BUILD_DEVICE_ROOT "/system", root.GetPath("system"));
    Text& text = AddText(Vector3(2.0f, 2.0f, 0.0f), u"Still");
    device->ResetSize({64, 28});
    const auto runFrame = [&] {
        ApplyLayouts();
        const GlCalls before = GetGlCalls();
        RunFrame();
        return (GetGlCalls() - before).bufferBytes;
    };
    for (int frame = 0; frame < 3; ++frame)
        runFrame();
    ASSERT_FALSE(text.GetGlyphInstances().IsEmpty());
    EXPECT_EQ(runFrame(), 0u);

    // The colour goes with each vertex.
    text.Color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_GT(runFrame(), 0u);
    const std::vector<Rgba> pixels = GetPixels(*ReadBack());
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](const Rgba& p) { return p[0] > 200 && p[1] < 50; }));
    EXPECT_FALSE(std::any_of(pixels.begin(), pixels.end(), [](const Rgba& p) { return p[1] > 200; }));
    EXPECT_EQ(runFrame(), 0u);
    ShutdownThreads();
}

TEST_F(GlesPictureTest, ASteadyFrameMakesNoGlObjectCompilesNoShaderAndUploadsNoTexture)
{
    std::filesystem::create_directory_symlink(BUILD_DEVICE_ROOT "/system", root.GetPath("system"));
    Sprite& sprite = AddImage({0, 0, 4, 4}, Paint("rG BW"));
    sprite.AddMask(MakeSquareMask(0.0f, 3.0f));
    sprite.AddEffect(MakeRef<LayerBlendEffect>().Get());
    Timeline& panel = Create<Timeline>(*scene);
    panel.Dimensions = SizeT<int>(2, 2);
    AddSolid({0, 0, 2, 2}, Blue, &panel);
    panel.Freeze(1.0f);
    AddRedMesh({{4.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, {8.0f, 4.0f, 0.0f}}, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}},
               {0, 1, 2});
    Text& text = AddText(Vector3(8.0f, 24.0f, 0.0f), u"Steady");
    device->ResetSize({80, 32});
    for (int frame = 0; frame < 3; ++frame) {
        ApplyLayouts();
        RunFrame();
    }
    ASSERT_FALSE(text.GetGlyphInstances().IsEmpty());

    ExpectASteadyFrame();
    ShutdownThreads();
}

TEST_F(GlesPictureTest, AMinifiedTextureSamplesTheSmallerLevel)
{
    // One white texel among sixteen: a quarter of the sprite's one pixel samples it at full size, and the 1 × 1 level
    // holds a sixteenth of it.
    Rgba texels[16] = {};
    for (Rgba& texel : texels)
        texel = {0, 0, 0, 255};
    texels[5] = {255, 255, 255, 255};
    const Ref<Texture> texture = Texture::CreateTexture(4, 4, TextureFormat::Rgba8888, texels, 4 * sizeof(Rgba));
    AddImage({0, 0, 1, 1}, texture);
    device->ResetSize({1, 1});
    RunFrame();
    ExpectPixel(0, 0, {16 / 255.0f, 16 / 255.0f, 16 / 255.0f, 1.0f});

    AddImage({0, 0, 4, 4}, texture);
    device->ResetSize({4, 4});
    RunFrame();
    ExpectPixel(1, 1, Color::White);
    ExpectPixel(2, 1, {0.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(GlesPictureTest, AMinifiedTextureSamplesItsStoredLevel)
{
    // A black 2 × 2 level whose stored 1 × 1 level is white, not the black that their average would be. Each level's
    // rows are packed to four bytes, the second level after the first's sixteen.
    Rgba texels[5] = {};
    for (Rgba& texel : texels)
        texel = {0, 0, 0, 255};
    texels[4] = {255, 255, 255, 255};
    const Ref<Texture> texture = Texture::CreateTexture(2, 2, TextureFormat::Rgba8888, nullptr, 0);
    Binary pixels;
    ASSERT_TRUE(pixels.Assign(reinterpret_cast<const unsigned char*>(texels), sizeof(texels)));
    texture->Pixels = pixels;
    texture->Levels = List<MipLevel>{{2, 2, 0, 16}, {1, 1, 16, 4}};
    AddImage({0, 0, 1, 1}, texture);
    device->ResetSize({1, 1});
    RunFrame();
    ExpectPixel(0, 0, Color::White);

    // At full size the first level shows.
    scene->DetachAll();
    AddImage({0, 0, 2, 2}, texture);
    device->ResetSize({2, 2});
    RunFrame();
    ExpectPixel(1, 1, {0.0f, 0.0f, 0.0f, 1.0f});

    // Without stored levels below the first, GL makes them from it.
    texture->Levels = List<MipLevel>{{2, 2, 0, 16}};
    scene->DetachAll();
    AddImage({0, 0, 1, 1}, texture);
    device->ResetSize({1, 1});
    RunFrame();
    ExpectPixel(0, 0, {0.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(GlesPictureTest, EachTexelFormatGoesUpInItsOwnSize)
{
    // ES 2's bytes of a texel: 2 for a packed short, 3 for RGB bytes, 4 for RGBA and 1 for alpha; ES 2 has no RGBX,
    // which goes up as RGBA. A 4 × 2 texture hands over its 8 texels, and GL makes the levels of 2 × 1 and 1 × 1 from
    // them: 11 texels in all.
    const struct {
        TextureFormat::Enum format;
        uint32_t texelBytes;
    } cases[] = {{TextureFormat::Rgb565, 2},   {TextureFormat::Rgba4444, 2}, {TextureFormat::Rgb888, 3},
                 {TextureFormat::Rgbx8888, 4}, {TextureFormat::Rgba8888, 4}, {TextureFormat::Alpha8, 1}};
    const uint8_t texels[2][16] = {};
    Sprite& sprite = AddImage({0, 0, 4, 2}, nullptr);
    device->ResetSize({4, 2});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const Ref<Texture> texture = Texture::CreateTexture(4, 2, c.format, texels, sizeof(texels[0]));
        sprite.SetTexture(texture);
        const GlCalls before = GetGlCalls();
        RunFrame();
        const GlCalls upload = GetGlCalls() - before;
        EXPECT_EQ(upload.textureUploads, 1u);
        EXPECT_EQ(upload.textureBytes, 8u * c.texelBytes);
        EXPECT_EQ(texture->GetAllocatedSize(), 11u * c.texelBytes);

        const unsigned total = TextureMemStats::Instance()->GetTotalLoadedTextureMem();
        texture->ReleaseDeviceResources();
        EXPECT_EQ(total - TextureMemStats::Instance()->GetTotalLoadedTextureMem(), 11u * c.texelBytes);
    }
}

/// A texture of `width` × `height` texels whose pixels are all there but short of `missing` bytes at the end.
Ref<Texture> MakeTexture(const char16_t* name, TextureFormat::Enum format, int width, int height, int missing = 0)
{
    const Ref<Texture> texture = Texture::CreateTexture(width, height, format, nullptr, 0);
    const int size = std::max(texture->GetStride() * height - missing, 0);
    Binary pixels;
    EXPECT_TRUE(pixels.Resize(static_cast<unsigned>(size)));
    if (size > 0)
        std::memset(pixels.GetWritableData(), 0, size);
    texture->Pixels = pixels;
    texture->Levels = List<MipLevel>{{width, height, 0, size}};
    texture->Name = name;
    return texture;
}

/// A compacted texture whose compacted bytes are not what it was compacted to.
Ref<Texture> MakeGarbledTexture()
{
    const Ref<Texture> texture = MakeTexture(u"Garbled", TextureFormat::Rgba8888, 2, 2);
    EXPECT_TRUE(texture->CompressPixel());
    constexpr unsigned char Garbage[] = "no compacted pixels";
    Binary pixels;
    EXPECT_TRUE(pixels.Assign(Garbage, sizeof(Garbage)));
    texture->Pixels = pixels;
    return texture;
}

TEST_F(GlesPictureTest, ATextureThatIsNotDrawnIsTracedOnceWithItsNameAndWhy)
{
    const int largest = GetGlInteger(GL_MAX_TEXTURE_SIZE);
    const struct {
        Ref<Texture> texture;
        std::string trace;
    } cases[] = {
        {MakeTexture(u"Depth", TextureFormat::Enum{10}, 1, 1), "\"Depth\" is not drawn: its format 10 is not one"},
        {MakeTexture(u"Empty", TextureFormat::Rgba8888, 0, 0), "\"Empty\" is not drawn: its level of 0 x 0 at byte 0"},
        {MakeTexture(u"Short", TextureFormat::Rgba8888, 2, 2, 1), "\"Short\" is not drawn: its pixels end before"},
        {MakeTexture(u"Wide", TextureFormat::Alpha8, largest + 1, 1),
         "\"Wide\" is not drawn: " + std::to_string(largest + 1) + " x 1 is larger than the " +
             std::to_string(largest) + " texels on a side that the device takes"},
        {MakeGarbledTexture(), "\"Garbled\" is not drawn: its compacted pixels cannot be unpacked"},
    };
    device->SetClearColor(Blue);
    Sprite& sprite = AddImage({0, 0, 2, 2}, nullptr);
    device->ResetSize({2, 2});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        sprite.SetTexture(c.texture);
        const TraceCapture traces;
        const GlCalls before = GetGlCalls();
        for (int frame = 0; frame < 3; ++frame)
            RunFrame();
        EXPECT_EQ((GetGlCalls() - before).textureUploads, 0u);
        EXPECT_EQ(Describe(*ReadBack()), "BB BB");
        EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Texture 0 " + c.trace)) << traces.GetText();
        EXPECT_EQ(traces.Count("is not drawn"), 1) << traces.GetText();
    }

    // A texture that was drawn and is then changed into one that cannot be shows neither.
    const Ref<Texture> changed = Paint("RR RR");
    sprite.SetTexture(changed);
    EXPECT_EQ(Draw(2, 2), "RR RR");
    const uint8_t texels[16] = {};
    changed->Replace(2, 2, TextureFormat::Enum{10}, texels, 8);
    RunFrame();
    EXPECT_EQ(Draw(2, 2), "BB BB");
}

TEST_F(GlesPictureTest, ATextureWhoseCopyWouldPassTheBoundIsRefusedBeforeAnythingLargeIsAllocated)
{
    // Compacted alpha of 8,193 × 8,192 texels, in rows of 8,196 bytes: unpacked, 67,141,632 bytes, more than the bound
    // of 64 MB (67,108,864).
    const Ref<Texture> texture = MakeTexture(u"Vast", TextureFormat::Alpha8, 8193, 8192);
    ASSERT_TRUE(texture->CompressPixel() && texture->IsCompacted());
    const int largest = GetGlInteger(GL_MAX_TEXTURE_SIZE);
    const std::string why = largest > 8192 ? "readying it to be drawn would take 67141632 bytes on the way, more "
                                             "than the 67108864 allowed"
                                           : "8193 x 8192 is larger than the";
    AddImage({0, 0, 2, 2}, texture);
    device->ResetSize({2, 2});
    const TraceCapture traces;
    const GlCalls before = GetGlCalls();
    const AllocationCounter allocations;
    RunFrame();
    EXPECT_LT(allocations.GetLargest(), size_t{1} << 20);
    EXPECT_EQ((GetGlCalls() - before).textureUploads, 0u);
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Texture 0 \"Vast\" is not drawn: " + why)) << traces.GetText();
}

TEST_F(GlesPictureTest, AShadowFallsWhereTheLightPutsIt)
{
    // The plane at z = 0 takes shadows, and the occluder 4 units before it casts them. Under the slanted light the
    // shadow of the occluder over x 2 to 6 and y 1 to 4 falls 4 to the right, over x 6 to 10. There the plane keeps
    // 1 − darkness 0.5 of its colour. A second occluder, over x 0 to 1 and y 6 to 8, makes the map taller than the
    // first one's shadow.
    Sprite& occluder = AddSolid({2, 1, 6, 4}, Red);
    occluder.Position = Vector3(2.0f, 1.0f, -4.0f);
    occluder.CastsShadows = true;
    Sprite& corner = AddSolid({0, 6, 1, 8}, Blue);
    corner.Position = Vector3(0.0f, 6.0f, -4.0f);
    corner.CastsShadows = true;
    Sprite& plane = AddSolid({0, 0, 16, 8}, Sea);
    plane.AcceptsShadows = true;
    plane.AcceptsLights = false;
    ParallelLight& light = AddSlantedLight();
    device->ResetSize({16, 8});
    RunShadowedFrame();
    const Color shaded(0.1f, 0.2f, 0.3f, 1.0f);
    ExpectPixel(4, 2, Red);
    ExpectPixel(7, 1, shaded);
    ExpectPixel(9, 3, shaded);
    ExpectPixel(4, 7, shaded);
    ExpectPixel(0, 7, Blue);
    // Beside the shadow, above and below it, and before the occluder.
    ExpectPixel(12, 2, Sea);
    ExpectPixel(8, 0, Sea);
    ExpectPixel(8, 5, Sea);
    ExpectPixel(1, 2, Sea);

    // A light that casts nothing, or a darkness of 0, leaves the plane as it is.
    light.ShadowDarkness = 0.0f;
    RunShadowedFrame();
    ExpectPixel(8, 2, Sea);
    light.ShadowDarkness = 0.5f;
    light.CastsShadows = false;
    RunShadowedFrame();
    ExpectPixel(8, 2, Sea);
}

TEST_F(GlesPictureTest, AShadowFallsInADepthSortedTimeline)
{
    // As above: the sort keeps only what lies before the eye, and the casters lie before the light.
    Timeline& sorted = Create<Timeline>(*scene);
    sorted.DepthSort = true;
    sorted.DepthSortLevel = 1;
    Sprite& occluder = AddSolid({2, 1, 6, 4}, Red, &sorted);
    occluder.Position = Vector3(2.0f, 1.0f, -4.0f);
    occluder.CastsShadows = true;
    Sprite& plane = AddSolid({0, 0, 16, 8}, Sea, &sorted);
    plane.AcceptsShadows = true;
    plane.AcceptsLights = false;
    AddSlantedLight();
    device->ResetSize({16, 8});
    const TraceCapture traces;
    RunShadowedFrame();
    const Color shaded(0.1f, 0.2f, 0.3f, 1.0f);
    ExpectPixel(7, 1, shaded);
    ExpectPixel(9, 3, shaded);
    ExpectPixel(12, 2, Sea);
    ExpectPixel(8, 5, Sea);
    EXPECT_FALSE(traces.Contains(TraceLevel::Error, "")) << traces.GetText();
}

TEST_F(GlesPictureTest, ACulledFaceIsNotDrawn)
{
    // The upper right triangle turns clockwise on the screen, towards the viewer; the lower left one away.
    auto& instance = AddRedMesh({{0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 0.0f}, {0.0f, 4.0f, 0.0f}},
                                {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}, {0, 1, 2, 0, 3, 2});

    const struct {
        CullMode::Enum mode;
        bool front, back;
    } cases[] = {{CullMode::Back, true, false}, {CullMode::Front, false, true}, {CullMode::None, true, true}};
    device->ResetSize({4, 4});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        instance.SetCullMode(c.mode);
        RunFrame();
        EXPECT_EQ(PixelAt(3, 0)[0], c.front ? 255 : 0);
        EXPECT_EQ(PixelAt(0, 3)[0], c.back ? 255 : 0);
    }
}

TEST_F(GlesPictureTest, AMaskedSpriteAndItsCloneAreClippedEachAtItsOwnPlace)
{
    Sprite& sprite = AddSolid({0, 0, 4, 3}, Red);
    sprite.AddMask(MakeSquareMask(1.0f, 3.0f));
    const Ref<Node> clone = sprite.Clone();
    static_cast<Sprite&>(*clone).Position = Vector3(4.0f, 0.0f, 0.0f);
    scene->Attach(clone.Get());
    EXPECT_EQ(Draw(8, 3), "........ .RR..RR. .RR..RR.");
    // The stencil of the last frame's masks is gone in the next.
    scene->DetachAll();
    AddSolid({0, 0, 8, 3}, Blue);
    EXPECT_EQ(Draw(8, 3), "BBBBBBBB BBBBBBBB BBBBBBBB");
}

TEST_F(GlesPictureTest, AFrozenTimelineShowsItsPictureMovedAndFadedUntilItIsPulsed)
{
    Timeline& panel = Create<Timeline>(*scene);
    panel.Dimensions = SizeT<int>(2, 1);
    Sprite& sprite = AddSolid({0, 0, 1, 1}, Red, &panel);
    panel.Freeze(1.0f);
    EXPECT_EQ(Draw(4, 1), "R...");
    ASSERT_TRUE(panel.IsFrozenSnapshotDrawn());

    // The children rest: what changes in them shows only once the picture is drawn again.
    sprite.SetColor(Green);
    panel.Position = Vector3(2.0f, 0.0f, 0.0f);
    EXPECT_EQ(Draw(4, 1), "..R.");
    panel.Opacity = 0.5f;
    EXPECT_EQ(Draw(4, 1), "..r.");

    panel.PulseFreeze();
    RunFrame();
    EXPECT_EQ(Draw(4, 1), "..g.");
}

TEST_F(GlesPictureTest, AFrozenPictureHoldsItsChildrenOpaqueAndIsShownAtTheTimelinesOpacityOfTheMoment)
{
    const struct {
        float frozenAt, shownAt;
        const char* expected;
    } cases[] = {{0.0f, 1.0f, "R."}, {0.5f, 1.0f, "R."}, {0.0f, 0.5f, "r."}, {1.0f, 0.5f, "r."}, {0.5f, 0.0f, ".."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frozenAt << " to " << c.shownAt);
        scene->DetachAll();
        Timeline& panel = Create<Timeline>(*scene);
        panel.Dimensions = SizeT<int>(2, 1);
        AddSolid({0, 0, 1, 1}, Red, &panel);
        panel.Opacity = c.frozenAt;
        panel.Freeze(1.0f);
        Draw(2, 1);
        ASSERT_TRUE(panel.IsFrozenSnapshotDrawn());
        panel.Opacity = c.shownAt;
        EXPECT_EQ(Draw(2, 1), c.expected);
    }
}

TEST_F(GlesPictureTest, APulsedFreezeDrawsAPictureOfTheTimelinesNewSize)
{
    Timeline& panel = Create<Timeline>(*scene);
    panel.Dimensions = SizeT<int>(2, 1);
    Sprite& sprite = AddSolid({0, 0, 1, 1}, Red, &panel);
    panel.Freeze(1.0f);
    EXPECT_EQ(Draw(4, 1), "R...");

    panel.Dimensions = SizeT<int>(4, 1);
    sprite.Position = Vector3(3.0f, 0.0f, 0.0f);
    panel.PulseFreeze();
    EXPECT_EQ(Draw(4, 1), "...R");
    EXPECT_EQ(panel.GetStaticFramebuffer()->GetWidth(), 4u);
    EXPECT_EQ(Draw(4, 1), "...R");
}

TEST_F(GlesPictureTest, AFrozenTimelineBlendsItsLayersAsAGroupOverNothing)
{
    // Multiply over Sea gives u·l = (0.1, 0.2, 0.3); over the picture's empty backdrop the layer shows as it is, as add
    // and screen do there, and the picture then lies over the blue below as a normal layer.
    device->SetClearColor(Blue);
    Timeline& panel = Create<Timeline>(*scene);
    panel.Dimensions = SizeT<int>(2, 1);
    const Ref<LayerBlendEffect> multiply = MakeRef<LayerBlendEffect>();
    multiply->BlendMode = 5;
    AddSolid({0, 0, 2, 1}, {0.5f, 0.5f, 0.5f, 1.0f}, &panel).AddEffect(multiply.Get());
    AddSolid({0, 0, 1, 1}, Sea, &panel);
    panel.Freeze(1.0f);
    device->ResetSize({2, 1});
    RunFrame();
    RunFrame();
    ASSERT_TRUE(panel.IsFrozenSnapshotDrawn());
    ExpectPixel(0, 0, {0.1f, 0.2f, 0.3f, 1.0f});
    ExpectPixel(1, 0, {0.5f, 0.5f, 0.5f, 1.0f});
}

TEST_F(GlesPictureTest, ASnapshotLargerThanTheDeviceTakesIsRefusedBeforeGlIsAsked)
{
    const int largest = std::min(GetGlInteger(GL_MAX_TEXTURE_SIZE), GetGlInteger(GL_MAX_RENDERBUFFER_SIZE));
    struct Album {
        void Add(Ref<Texture> texture) { pictures.push_back(texture); }
        std::vector<Ref<Texture>> pictures;
    } album;
    const Ref<Timeline> panel = &Create<Timeline>(*scene);
    AddSolid({0, 0, 1, 1}, Red, panel.Get());
    Timeline::AddPendingSnapshotTimeline(panel, {&album, &Album::Add}, RectangleT<int>(0, 0, largest + 1, 1), 1.0f,
                                         ReadPixelsMode::Default);
    const TraceCapture traces;
    EXPECT_EQ(Draw(2, 1), "R.");
    ASSERT_EQ(album.pictures.size(), 1u);
    EXPECT_FALSE(album.pictures[0]);
    EXPECT_FALSE(traces.Contains(TraceLevel::Error, "OpenGL ES error")) << traces.GetText();
}

TEST_F(GlesPictureTest, ViewportCullingLeavesOutWhatLiesWhollyOutside)
{
    device->EnableViewportCulling(true);
    Sprite& inside = AddSolid({0, 0, 2, 2}, Red);
    Sprite& across = AddSolid({3, 0, 6, 2}, Green);
    Sprite& right = AddSolid({5, 0, 7, 2}, Blue);
    Sprite& below = AddSolid({0, 3, 2, 5}, Blue);
    EXPECT_EQ(Draw(4, 2), "RR.G RR.G");
    EXPECT_FALSE(inside.IsCulled());
    EXPECT_FALSE(across.IsCulled());
    EXPECT_TRUE(right.IsCulled());
    EXPECT_TRUE(below.IsCulled());
}

TEST_F(GlesPictureTest, ADebugLineIsDrawnOverTheScene)
{
    device->ResetSize({4, 2});
    AddSolid({0, 0, 4, 2}, Blue);
    RunFrame();
    device->DrawDebugLine({0.0f, 1.5f, 0.0f}, {4.0f, 1.5f, 0.0f}, Matrix4::Identity, Red, 1.0f);
    EXPECT_EQ(Describe(*ReadBack()), "BBBB RRRR");
}

/// A colour that adds up as many interpolated vectors: each product is computed anew.
Ref<Material> MakeMaterialWithVaryings(int Products)
{
    const auto position = MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector4>>(u"Position_in");
    const auto apply = [](BinaryOperation::Enum operation, MaterialOutputOf<Vector4>& left,
                          MaterialOutputOf<Vector4>& right) {
        const auto block = MaterialLibrary::CreateBlock<MaterialBlock_BinaryOp4>();
        block->Operation = operation;
        block->Left_In.Connect(left);
        block->Right_In.Connect(right);
        return block;
    };
    std::vector<Ref<MaterialBlock>> blocks;
    MaterialOutputOf<Vector4>* sum = nullptr;
    for (int i = 0; i < Products; ++i) {
        const auto product = apply(BinaryOperation::Multiply, position->Variable_Out, position->Variable_Out);
        const auto passed = MaterialLibrary::CreateBlock<MaterialBlock_InterpolatedGlobalValue<Vector4>>();
        passed->Variable_In.Connect(product->Result_Out);
        MaterialOutputOf<Vector4>* next = &passed->Variable_Out;
        if (sum) {
            const auto add = apply(BinaryOperation::Add, *sum, passed->Variable_Out);
            next = &add->Result_Out;
            blocks.push_back(add);
        }
        sum = next;
        blocks.insert(blocks.end(), {product, passed});
    }
    const Ref<Material> material = new Material;
    material->Position_In.Connect(position->Variable_Out);
    material->Color_In.Connect(*sum);
    EXPECT_TRUE(material->Init());
    return material;
}

/// More interpolated values than ES 2 lets a vertex hand on.
Ref<Material> MakeMaterialWithTooManyVaryings()
{
    return MakeMaterialWithVaryings(80);
}

/// The sum of more textures than the device samples at once: each sampling is one more.
Ref<Material> MakeMaterialWithTooManyTextures()
{
    constexpr int Samplings = 9;
    const auto position = MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector4>>(u"Position_in");
    const auto uv = MaterialLibrary::CreateBlock<MaterialBlock_InterpolatedGlobalValue<Vector2>>(u"UV");
    uv->Variable_In.Connect(
        MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector2>>(u"UV0_in")->Variable_Out);
    std::vector<Ref<MaterialBlock>> blocks;
    MaterialOutputOf<Vector4>* sum = nullptr;
    // Each its own texture: one that is read again in the same way takes no other unit.
    for (int i = 0; i < Samplings; ++i) {
        const std::u16string name = u"Map" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        const auto map = MaterialLibrary::CreateBlock<MaterialBlock_TextureVariable>(name.c_str());
        blocks.push_back(map);
        const auto sample = MaterialLibrary::CreateBlock<MaterialBlock_Texture>();
        sample->Sampler_In.Connect(map->Variable_Out);
        sample->UV_In.Connect(uv->Variable_Out);
        MaterialOutputOf<Vector4>* next = &sample->Color_Out;
        if (sum) {
            const auto add = MaterialLibrary::CreateBlock<MaterialBlock_BinaryOp4>();
            add->Left_In.Connect(*sum);
            add->Right_In.Connect(sample->Color_Out);
            next = &add->Result_Out;
            blocks.push_back(add);
        }
        sum = next;
        blocks.push_back(sample);
    }
    const Ref<Material> material = new Material;
    material->Position_In.Connect(position->Variable_Out);
    material->Color_In.Connect(*sum);
    EXPECT_TRUE(material->Init());
    return material;
}

TEST_F(GlesPictureTest, AMaterialWhoseProgramCannotBeBuiltIsTracedAndLeftOut)
{
    const struct {
        Ref<Material> (*make)();
        const char* limit;
    } cases[] = {{MakeMaterialWithTooManyVaryings, "GL_MAX_VARYING_VECTORS"},
                 // The fragment shader's units or both shaders', whichever the device has fewer of.
                 {MakeMaterialWithTooManyTextures, "TEXTURE_IMAGE_UNITS, and the device has 8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        ExpectLeftOut(c.make(), c.limit);
    }
}

TEST_F(GlesPictureTest, WithMaterialsOffTheRenderCachesDrawTheSamePictureAsTheMaterials)
{
    struct MaterialsOff : IPropertySource {
        String GetProperty(const String& key) override { return key == u"EnableMaterialSystem" ? u"false" : u""; }
        bool SetProperty(const String&, const String&) override { return false; }
        bool Flush() override { return true; }
    };
    // A solid red sprite, a textured one whose texels each cover a pixel, a red one at half opacity over black, and a
    // nine-patch sprite of one colour below them.
    const auto draw = [&](bool materialsOff) {
        scene->DetachAll();
        const Ref<IPropertySource> off = new MaterialsOff;
        if (materialsOff)
            PropertyManager::GetPropertyManager()->AddPropertySource(off);
        std::vector<RenderableNode*> nodes = {&AddSolid({0, 0, 2, 2}, Red), &AddImage({2, 0, 4, 2}, Paint("GB YW")),
                                              &AddSolid({4, 0, 6, 2}, Red),
                                              &AddImage<NinePatchSprite>({0, 2, 2, 3}, Paint("C"))};
        PropertyManager::GetPropertyManager()->RemovePropertySource(off);
        nodes[2]->Opacity = 0.5f;
        for (const RenderableNode* node : nodes) {
            EXPECT_EQ(node->GetRenderObject() != nullptr, materialsOff);
            EXPECT_EQ(node->GetShaderPolicy() != nullptr, materialsOff);
        }
        return Draw(6, 3);
    };
    const TraceCapture traces;
    EXPECT_EQ(draw(true), "RRGBrr RRYWrr CC....");
    ExpectASteadyFrame();
    EXPECT_EQ(draw(false), "RRGBrr RRYWrr CC....");
    EXPECT_FALSE(traces.Contains(TraceLevel::Error, "")) << traces.GetText();
}

/// A device with the least that ES 2.0 allows: 128 vertex and 16 fragment uniform vectors, 8 varyings, no texture unit
/// for the vertex shader.
class MinimumLimitsTest : public GlesPictureTest {
protected:
    AnsweredLimits limits{MinimumLimits};
};

/// The blocks of a graph, kept until the material that they make holds them.
class Graph {
public:
    template <class T>
    T& Add(const char16_t* name = nullptr)
    {
        const Ref<T> block = name ? MaterialLibrary::CreateBlock<T>(name) : MaterialLibrary::CreateBlock<T>();
        m_blocks.push_back(block);
        return *block;
    }

    template <class Expression>
    auto& Keep(const Expression& expression)
    {
        m_blocks.push_back(expression.block);
        return *expression.output;
    }

    MaterialOutputOf<Vector4>& Vector(const Vector3& xyz, float w)
    {
        return Keep(MaterialLibrary::MakeConstructor431(MakeLiteralVector3(xyz), MaterialLibrary::MakeLiteralReal(w)));
    }

    /// The sprite's vertices, through the draw's transform, and the colour.
    Ref<Material> Make(MaterialOutputOf<Vector4>& color)
    {
        auto& place = Add<MaterialBlock_MatrixTransform4>();
        place.Transform_In.Connect(Add<MaterialBlock_VertexGlobalVariable<Matrix4>>(u"WorldToView").Variable_Out);
        place.Coord_In.Connect(Keep(MaterialLibrary::MakeConstructor431(
            Add<MaterialBlock_PerVertexVariable<Vector3>>(u"Position_in").Variable_Out,
            MaterialLibrary::MakeLiteralReal(1.0f))));
        const Ref<Material> material = new Material;
        material->Position_In.Connect(place.Coord_Out);
        material->Color_In.Connect(color);
        EXPECT_TRUE(material->Init());
        return material;
    }

private:
    std::vector<Ref<MaterialBlock>> m_blocks;
};

/// Samples "Map" where each vertex is, and interpolates the colours.
Ref<Material> MakeMaterialSampledForEachVertex()
{
    Graph graph;
    auto& sample = graph.Add<MaterialBlock_Texture>();
    sample.Sampler_In.Connect(graph.Add<MaterialBlock_TextureVariable>(u"Map").Variable_Out);
    sample.UV_In.Connect(graph.Add<MaterialBlock_PerVertexVariable<Vector2>>(u"UV0_in").Variable_Out);
    return graph.Make(sample.Color_Out);
}

/// The sum of five matrices that only the fragment shader reads, each times (1, 1, 1, 1): 20 vectors.
Ref<Material> MakeMaterialWithManyFragmentUniforms()
{
    Graph graph;
    MaterialOutputOf<Vector4>* sum = &graph.Vector({0, 0, 0}, 0.0f);
    for (const char16_t* name : {u"M0", u"M1", u"M2", u"M3", u"M4"}) {
        auto& product = graph.Add<MaterialBlock_MatrixTransform4>();
        product.Transform_In.Connect(graph.Add<MaterialBlock_FragmentGlobalVariable<Matrix4>>(name).Variable_Out);
        product.Coord_In.Connect(graph.Vector({1, 1, 1}, 1.0f));
        auto& add = graph.Add<MaterialBlock_BinaryOp4>();
        add.Operation = BinaryOperation::Add;
        add.Left_In.Connect(*sum);
        add.Right_In.Connect(product.Coord_Out);
        sum = &add.Result_Out;
    }
    return graph.Make(*sum);
}

/// The element of "Palette" that a literal names, in the fragment shader alone.
Ref<Material> MakeMaterialReadingElement(int index)
{
    Graph graph;
    auto& number = graph.Add<MaterialBlock_Literal<int>>();
    number.Value = index;
    auto& element = graph.Add<MaterialBlock_Index<Vector4>>();
    element.Variable_In.Connect(graph.Add<MaterialBlock_ArrayGlobalVariable<Vector4>>(u"Palette").Variable_Out);
    element.Index_In.Connect(number.Value_Out);
    return graph.Make(element.Variable_Out);
}

TEST_F(MinimumLimitsTest, AFullBatchOfParticlesIsDrawnAndSoIsTheNext)
{
    EXPECT_EQ(ParticleSystem::s_particlesPerDraw, (128u - 16 - 5) / 5);
    ExpectParticlesDrawn(ParticleSystem::s_particlesPerDraw + 1);
}

TEST_F(MinimumLimitsTest, AProgramBeyondALimitIsLeftOutWithOneWarningAndNeverCompiled)
{
    const struct {
        Ref<Material> (*make)();
        const char* limit;
    } cases[] = {
        {[] { return MakeMaterialWithVaryings(9); }, "GL_MAX_VARYING_VECTORS"},
        {MakeMaterialSampledForEachVertex, "GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS"},
        {MakeMaterialWithManyFragmentUniforms, "GL_MAX_FRAGMENT_UNIFORM_VECTORS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        ExpectLeftOut(c.make(), c.limit);
    }
}

TEST_F(GlesPictureTest, WithRoomForThemTheseProgramsAreDrawn)
{
    GLint vertexUnits = 0;
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &vertexUnits);
    if (vertexUnits == 0)
        GTEST_SKIP() << "the driver's limits are the least";
    // On the driver's own limits, the programs that the least device cannot hold, over red.
    Sprite& sampled = AddImage({0, 0, 1, 1}, Paint("G"));
    sampled.MaterialInstance.SetMaterial(MakeMaterialSampledForEachVertex());
    sampled.MaterialInstance.SetTexture("Map"_id, Paint("G"));
    Sprite& summed = AddSolid({1, 0, 2, 1}, Green);
    summed.MaterialInstance.SetMaterial(MakeMaterialWithManyFragmentUniforms());
    // Each gives (0, 0, 0.25, 1).
    const Matrix4 blue = Matrix4::FromScale({0.0f, 0.0f, 0.25f});
    for (const uint32_t name : {"M0"_id, "M1"_id, "M2"_id, "M3"_id, "M4"_id})
        summed.MaterialInstance.SetGlobal(
            summed.MaterialInstance.FindSlot<MaterialBlock_FragmentGlobalVariable<Matrix4>>(name), blue);
    AddSolid({0, 0, 2, 1}, Red);
    const TraceCapture traces;
    EXPECT_EQ(Draw(2, 1), "GB");
    EXPECT_FALSE(traces.Contains(TraceLevel::Warning, "")) << traces.GetText();
}

TEST_F(MinimumLimitsTest, AnArrayInTheFragmentShaderHasTheFragmentShadersRoom)
{
    const Vector4 palette[12] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    Sprite& sprite = AddSolid({0, 0, 2, 1}, Red);
    sprite.MaterialInstance.SetMaterial(MakeMaterialReadingElement(2));
    const auto slot = sprite.MaterialInstance.FindSlot<MaterialBlock_ArrayGlobalVariable<Vector4>>("Palette"_id);
    sprite.MaterialInstance.SetArray(slot, palette, 3);
    const TraceCapture traces;
    EXPECT_EQ(Draw(2, 1), "BB");
    EXPECT_FALSE(traces.Contains(TraceLevel::Warning, "")) << traces.GetText();

    // Sixteen vectors less the fragment shader's own, its count and the compiler's reserve leave room for ten.
    sprite.MaterialInstance.SetArray(slot, palette, 12);
    EXPECT_EQ(Draw(2, 1), "..");
    EXPECT_EQ(Draw(2, 1), "..");
    EXPECT_EQ(traces.Count("Leaving out the draws of material"), 1) << traces.GetText();
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning,
                                "12 elements, and the device has room for 10 within GL_MAX_FRAGMENT_UNIFORM_VECTORS"))
        << traces.GetText();
}

} // namespace
} // namespace lumora::test
