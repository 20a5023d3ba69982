/*
 * Draws sprites with their textures, masks, effects, lights and cameras, and compares the surface
 * with strings of letters or with single pixel colours. Most tests fill the fixture's scene
 * through its helpers, call Draw or RunFrame on the fixture's device, and read the picture back;
 * those that go through several cases often empty the scene between them. Where the GL and the CPU
 * back-end may rightly differ, the expectation asks DrawsWithGl. A few tests look beyond the
 * picture, at traces, allocations, hits or references, and the last one starts and stops the
 * engine itself.
 */
#include "support/AllocationCounter.h"
#include "support/MathAssertions.h"
#include "support/PictureTest.h"
#include "support/TraceCapture.h"

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/render/device/Framebuffer.h>
#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/render/effects/LayerBlendEffect.h>
#include <lumora/render/effects/LinearWipeEffect.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/render/textures/NinePatchInfo.h>
#include <lumora/scene/nodes/Camera.h>
#include <lumora/scene/nodes/Light.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace lumora::test {
namespace {

using SpritePictureTest = PictureTest;

// The angle is converted to radians first: 120 degrees become about 2.094.
Quaternion Turn(const Vector3& axis, float degrees)
{
    return AboutAxis(axis, degrees * std::numbers::pi_v<float> / 180.0f);
}

/// Whether the picture is `pattern` where that names a letter; at a '?' it is either blank or `drawn`.
bool Matches(const std::string& picture, std::string_view pattern, char drawn)
{
    // The lengths must agree before the loop, which reads both strings at the same index.
    if (picture.size() != pattern.size())
        return false;
    for (size_t i = 0; i < picture.size(); ++i) {
        // The conditional picks the test for a mismatch. For drawn = 'r', the pattern "?." accepts
        // "r." and "..", but neither "b." nor "rr".
        if (pattern[i] == '?' ? picture[i] != '.' && picture[i] != drawn : picture[i] != pattern[i])
            return false;
    }
    return true;
}

TEST_F(SpritePictureTest, APixelBelongsToWhatCoversItsCentreAndBlendsOnce)
{
    // The diagonal of this square runs through pixel centres, where its two triangles meet. Half
    // red drawn once gives 0.5; a pixel blended by both triangles would reach 0.75 and no longer
    // read as 'r'.
    Sprite& sprite = AddSolid({1, 0, 4, 3}, HalfRed);
    EXPECT_EQ(Draw(5, 3), ".rrr. .rrr. .rrr.");

    // Every pixel centre that this one covers lies on its edges. The CPU takes the top and left edges and leaves the
    // others; GL leaves it to the driver which edges are taken, and fixes only that the two triangles of the sprite,
    // which meet on two of those centres, draw each pixel once.
    sprite.Size = SizeT<int>(2, 1);
    // The sprite now spans 0.5 to 2.5 across and 0.5 to 1.5 down, so six pixel centres lie on its
    // outline.
    sprite.Position = Vector3(0.5f, 0.5f, 0.0f);
    const std::string onEdges = Draw(5, 3);
    if (DrawsWithGl())
        EXPECT_TRUE(Matches(onEdges, "???.. ???.. .....", 'r')) << onEdges;
    else
        EXPECT_EQ(onEdges, "rr... ..... .....");
    // From 2.6 to 4.6 across and 1.6 to 2.6 down, only the centres at x = 3.5 and 4.5 with y = 2.5
    // are inside.
    sprite.Position = Vector3(2.6f, 1.6f, 0.0f);
    EXPECT_EQ(Draw(5, 3), "..... ..... ...rr");

    // The sprite is two wide and the surface one, so its right half has to be cut off.
    sprite.Position = Vector3();
    EXPECT_EQ(Draw(1, 1), "r");
}

TEST_F(SpritePictureTest, BothDrawModesShowTheFirstChildInFrontAndClonesToo)
{
    AddSolid({0, 0, 2, 1}, Green).AntiAliased = true;
    AddSolid({1, 0, 4, 1}, HalfRed);
    // The clone keeps the size of the blue sprite. Its new place and colour must not change the
    // original, and it is drawn only because it is attached below, as the last child and so behind
    // the others.
    const Ref<Sprite> clone = zandel_cast<Sprite>(AddSolid({3, 0, 5, 1}, Blue).Clone());
    clone->Position = Vector3(4.0f, 0.0f, 0.0f);
    clone->SetColor(Color::White);
    scene->Attach(clone.Get());

    for (const auto mode : {DeviceDrawMode::BackToFront, DeviceDrawMode::OpaqueThenTransparent}) {
        device->SetDrawMode(mode);
        EXPECT_EQ(Draw(7, 1), "GGr?BW.");
        // Half red lies over blue here, a mixture with no letter of its own. The same value in
        // both modes shows that the blending order is kept.
        ExpectPixel(3, 0, {0.5f, 0.0f, 0.5f, 1.0f});
    }
}

TEST_F(SpritePictureTest, ScaleTypes)
{
    // The texture has 4 by 2 texels and the box 8 by 6 pixels, so its width fits twice and its
    // height three times. Cropping scales by 3 to 12 by 6 and loses two columns on each side;
    // boxing scales by 2 to 8 by 4 and leaves a blank row above and below.
    const char* stretched = "RRGGBBWW RRGGBBWW RRGGBBWW YYCCMMRR YYCCMMRR YYCCMMRR";
    const char* cropped = "RGGGBBBW RGGGBBBW RGGGBBBW YCCCMMMR YCCCMMMR YCCCMMMR";
    const char* boxed = "........ RRGGBBWW RRGGBBWW YYCCMMRR YYCCMMRR ........";
    const std::pair<ScaleType::Enum, const char*> cases[] = {
        {ScaleType::None, stretched},
        {ScaleType::Fill, cropped},
        {ScaleType::Fit, boxed},
        {ScaleType::FitWidth, boxed},
        {ScaleType::FitHeight, cropped},
        {ScaleType::Stretch, stretched},
        {ScaleType::MatchCentered, "........ ........ ..RGBW.. ..YCMR.. ........ ........"},
        {ScaleType::Match, "........ ........ ........ ........ RGBW.... YCMR...."},
        {ScaleType::Repeat, "RGBWRGBW YCMRYCMR RGBWRGBW YCMRYCMR RGBWRGBW YCMRYCMR"},
    };
    for (const auto& [type, picture] : cases) {
        scene->DetachAll();
        Sprite& sprite = AddImage({0, 0, 8, 6}, nullptr);
        sprite.SetScaleType(type, false);
        if (type == ScaleType::Match || type == ScaleType::MatchCentered) {
            // The alignment moves the unscaled picture to the lower left for Match. MatchCentered
            // gets the same settings and still shows it in the middle.
            sprite.SetTextureHorizontalAlignment(HorizontalAlignment::Left, false);
            sprite.SetTextureVerticalAlignment(VerticalAlignment::Bottom, false);
        } else if (type == ScaleType::Repeat) {
            // The box is again 8 by 6, but reached by scaling a sprite of 4 by 2. The texture must
            // repeat over the scaled area instead of growing with it.
            sprite.Size = SizeT<int>(4, 2);
            sprite.Scale = Vector3(2.0f, 3.0f, 1.0f);
        }
        // The texture comes last, when scale type, alignment and size are already set.
        sprite.SetTexture(Paint("RGBW YCMR"));
        EXPECT_EQ(Draw(8, 6), picture) << type;
    }
}

TEST_F(SpritePictureTest, ARepeatedTextureTilesWhetherOrNotItsSidesArePowersOfTwo)
{
    // Widths of 4 and 3 are tried because some GL versions, such as OpenGL ES 2.0, do not repeat a
    // texture whose sides are not powers of two. "RGB" fills six columns and leaves two blank.
    for (const char* texels : {"RGBW", "RGB"}) {
        SCOPED_TRACE(texels);
        scene->DetachAll();
        const Ref<Texture> texture = Paint(texels);
        Sprite& sprite = AddImage({0, 0, texture->Width, 1}, nullptr);
        sprite.SetScaleType(ScaleType::Repeat, false);
        sprite.Scale = Vector3(2.0f, 1.0f, 1.0f);
        sprite.SetTexture(texture);
        EXPECT_EQ(Draw(8, 1), std::string(texels) + texels + std::string(8 - 2 * texture->Width, '.'));
    }
}

TEST_F(SpritePictureTest, PaddedFlippedAndCompactedTextures)
{
    const Ref<Texture> texture = Paint("RG.. BW.. .... ....");
    // Only the upper left 2 by 2 of the 4 by 4 texels count as picture; the padding must not show.
    // Flipping swaps the rows, so "BW" comes out on top.
    texture->SourceWidth = texture->SourceHeight = 2;
    texture->SetFlipped(true);
    ASSERT_TRUE(texture->CompressPixel() && texture->IsCompacted());
    AddImage({0, 0, 4, 2}, texture);
    EXPECT_EQ(Draw(4, 2), "BBWW RRGG");
    // Now the texture's own size is that of the picture, while its stored level is left as it was.
    // The result must not change.
    texture->Width = texture->Height = 2;
    EXPECT_EQ(Draw(4, 2), "BBWW RRGG");
}

TEST_F(SpritePictureTest, ACompactedTextureThatWouldUnpackBeyondTheBoundIsRefusedBeforeItIsUnpacked)
{
    // Alpha of 8,193 × 8,192 texels in rows of 8,196 bytes: unpacked, 67,141,632 bytes, more than the bound of 64 MB
    // (67,108,864). A GL device that takes no texture as wide says that first.
    constexpr int Width = 8193, Height = 8192;
    const Ref<Texture> texture = Texture::CreateTexture(Width, Height, TextureFormat::Alpha8, nullptr, 0);
    Binary pixels;
    // The stride rounds a row of 8,193 bytes up to 8,196. That puts the whole 32,768 bytes over
    // the bound, which 8,192 by 8,192 would meet exactly.
    ASSERT_TRUE(pixels.Resize(static_cast<unsigned>(texture->GetStride() * Height)));
    std::memset(pixels.GetWritableData(), 0, pixels.GetSize());
    texture->Pixels = pixels;
    texture->Levels = List<MipLevel>{{Width, Height, 0, static_cast<int>(pixels.GetSize())}};
    texture->Name = u"Vast";
    ASSERT_TRUE(texture->CompressPixel() && texture->IsCompacted());
    pixels = {};

    device->SetClearColor(Blue);
    AddImage({0, 0, 2, 2}, texture);
    // Both observers start after the large buffer was made, so they see only what drawing does.
    const TraceCapture traces;
    const AllocationCounter allocations;
    EXPECT_EQ(Draw(2, 2), "BB BB");
    // No single allocation reaches 1 MiB, so the texture was turned down before room for its
    // texels was requested.
    EXPECT_LT(allocations.GetLargest(), size_t{1} << 20);
    EXPECT_EQ(Draw(2, 2), "BB BB");
    const std::string refused = "Texture 0 \"Vast\" is not drawn: ";
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, refused + "readying it to be drawn would take 67141632 bytes on the "
                                                             "way, more than the 67108864 allowed") ||
                (DrawsWithGl() && traces.Contains(TraceLevel::Error, refused + "8193 x 8192 is larger than the")))
        << traces.GetText();
    // Two draws were made, yet the refusal is reported once.
    EXPECT_EQ(traces.Count("is not drawn"), 1) << traces.GetText();
}

TEST_F(SpritePictureTest, WhatIsDrawnOnAnotherKindOfDeviceIsLeftOutThere)
{
    AddSolid({0, 0, 2, 1}, Red);
    std::unique_ptr<GraphicsDevice> plain = std::make_unique<GraphicsDevice>();
    ASSERT_TRUE(plain->Initialize(nullptr, DeviceFormat::Rgba8888, {2, 1}, 0, {}));
    // RunFrame uses the fixture's device, so the swap sends one frame of the same scene to the
    // plain device. After the second swap the sprite must draw as usual, whatever that frame left
    // behind.
    std::swap(device, plain);
    RunFrame();
    std::swap(device, plain);
    EXPECT_EQ(Draw(2, 1), "RR");
}

TEST_F(SpritePictureTest, TexelFormats)
{
    struct Case {
        TextureFormat::Enum format;
        Rgba texel;
        bool premultiplied;
        Color overBlue;
    };
    // The colours are worked out over opaque blue. Alpha 102 is 0.4, so plain texels give 0.2 *
    // 0.4 = 0.08 and leave 0.6 of the blue; premultiplied ones are added as they are. With alpha 0
    // a premultiplied texel still adds its colour to the full blue. Rgbx8888 ignores its last
    // byte, and Alpha8 acts as white.
    const Case cases[] = {
        {TextureFormat::Rgb565, {0x01, 0xFC}, false, {1.0f, 32 / 63.0f, 1 / 31.0f, 1.0f}},
        {TextureFormat::Rgba4444, {0x05, 0xF6}, false, {1 / 3.0f, 0.4f / 3, 2 / 3.0f, 1.0f}},
        {TextureFormat::Rgb888, {51, 102, 153}, false, {0.2f, 0.4f, 0.6f, 1.0f}},
        {TextureFormat::Rgbx8888, {51, 102, 153, 0}, false, {0.2f, 0.4f, 0.6f, 1.0f}},
        {TextureFormat::Rgba8888, {51, 102, 0, 102}, false, {0.08f, 0.16f, 0.6f, 1.0f}},
        {TextureFormat::Rgba8888, {51, 102, 0, 102}, true, {0.2f, 0.4f, 0.6f, 1.0f}},
        {TextureFormat::Rgba8888, {51, 102, 0, 0}, true, {0.2f, 0.4f, 1.0f, 1.0f}},
        {TextureFormat::Alpha8, {51}, false, {0.2f, 0.2f, 1.0f, 1.0f}},
    };
    device->SetClearColor(Blue);
    Sprite& sprite = AddImage({0, 0, 1, 2}, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The texel under test sits in the second row, behind a blank one. Rows are as long as an
        // Rgba even where a texel takes fewer bytes, so a reader that ignores the stride would
        // miss it.
        const Rgba rows[] = {{}, c.texel};
        const Ref<Texture> texture = Texture::CreateTexture(1, 2, c.format, rows, sizeof(Rgba));
        texture->Premultiply = c.premultiplied;
        sprite.SetTexture(texture);
        RunFrame();
        ExpectPixel(0, 1, c.overBlue);
    }
}

TEST_F(SpritePictureTest, AShrunkenTextureIsFiltered)
{
    // Red and blue columns share a single pixel. Taking the nearest texel would give one of the
    // two colours; filtering gives their average.
    AddImage({0, 0, 1, 1}, Paint("RB RB"));
    RunFrame();
    ExpectPixel(0, 0, {0.5f, 0.0f, 0.5f, 1.0f});
}

TEST_F(SpritePictureTest, NinePatchesStretchAndTileInBothDrawModes)
{
    const auto info = MakeRef<NinePatchInfo>();
    // Both ends of a pair belong to the middle: columns 1 to 2 and row 1 stretch or tile, and the
    // outer columns and rows keep their size. At 8 by 4 the middle is six columns by two rows, so
    // "GB" becomes "GGGBBB" or "GBGBGB".
    info->NinePatchPairX = List<Vector2T<int>>{{1, 2}};
    info->NintPatchPairY = List<Vector2T<int>>{{1, 1}};
    for (const auto drawMode : {DeviceDrawMode::BackToFront, DeviceDrawMode::OpaqueThenTransparent}) {
        device->SetDrawMode(drawMode);
        for (const auto mode : {NinePatchMode::Stretch, NinePatchMode::Tile}) {
            scene->DetachAll();
            auto& patch = AddImage<NinePatchSprite>({0, 0, 8, 4}, Paint("rGBw YCMW .WRR"));
            patch.Mode = mode;
            patch.SetNinePatchInfo(info);
            EXPECT_EQ(Draw(8, 4), mode == NinePatchMode::Tile ? "rGBGBGBw YCMCMCMW YCMCMCMW .WRWRWRR"
                                                              : "rGGGBBBw YCCCMMMW YCCCMMMW .WWWRRRR");
        }
    }
}

TEST_F(SpritePictureTest, MasksIntersectAndEndWithTheirScene)
{
    Timeline& group = Create<Timeline>(*scene);
    // The group's mask covers 1 to 4 and the red sprite's own 0 to 3, so red shows where they
    // overlap, from 1 to 3. Green, behind it, has just the group's mask and fills the rest.
    group.AddMask(MakeSquareMask(1.0f, 4.0f));
    AddSolid({0, 0, 5, 5}, Red, &group).AddMask(MakeSquareMask(0.0f, 3.0f));
    AddSolid({0, 0, 5, 5}, Green, &group);

    const Ref<Mask> overlapping = new Mask;
    overlapping->Type = MaskType::Triangles;
    overlapping->Keyframes = List<RealFloat>{0.0f};
    // The second triangle lies inside the first and runs the other way round. The pixel at the
    // origin, covered by both, must still show: overlapping triangles add up and do not cancel.
    overlapping->MaskVertices.GetValue().Add(
        {{0, 0, 0}, {2.2f, 0, 0}, {0, 2.2f, 0}, {0, 0, 0}, {0, 1.2f, 0}, {1.2f, 0, 0}});
    AddSolid({0, 0, 5, 5}, Blue).AddMask(overlapping);
    const char* picture = "BB... BRRG. .RRG. .GGG. .....";
    EXPECT_EQ(Draw(5, 5), picture);
    // Drawing again must give the same picture, so masks do not pile up from frame to frame.
    RunFrame();
    EXPECT_EQ(Describe(*ReadBack()), picture);

    scene->DetachAll();
    // This sprite has no mask. Its full row shows that the earlier masks no longer apply.
    AddSolid({0, 0, 5, 1}, Blue);
    RunFrame();
    EXPECT_EQ(Describe(*ReadBack()), "BBBBB ..... ..... ..... .....");
}

TEST_F(SpritePictureTest, WipesUncoverFromEachSideAlsoUnderALayerBlend)
{
    // A quarter of four pixels is one row or column. The angle picks the side it is taken from:
    // bottom at 0, left at 90, top at 180, right at 270.
    const std::pair<float, const char*> cases[] = {{0.0f, "rrrr rrrr rrrr ...."},
                                                   {90.0f, ".rrr .rrr .rrr .rrr"},
                                                   {180.0f, ".... rrrr rrrr rrrr"},
                                                   {270.0f, "rrr. rrr. rrr. rrr."}};
    for (const auto& [angle, picture] : cases) {
        scene->DetachAll();
        Sprite& sprite = AddSolid({0, 0, 4, 4}, HalfRed);
        LinearWipeEffect wipe;
        wipe.Completion = 25.0f;
        wipe.Angle = angle;
        sprite.AddEffect(&wipe);
        // Initialize is called on the effect in the sprite's list, not on the local variable.
        zandel_cast<WipeEffect>(sprite.GetEffects()[0])->Initialize();
        EXPECT_EQ(Draw(4, 4), picture);

        // The layer blend must change nothing here; half red still has to read as 'r', not as a
        // colour blended twice.
        sprite.AddEffect(MakeRef<LayerBlendEffect>().Get());
        EXPECT_EQ(Draw(4, 4), picture);
    }
}

TEST_F(SpritePictureTest, ATextureThatComesToTileAfterAWipedSpriteDrewItTilesEverywhere)
{
    // A wiped sprite samples its texture beside the wipe's ramp, clamped; then a tiled sprite makes the same texture
    // repeat, for both.
    const Ref<Texture> texture = Paint("RG");
    Sprite& wiped = AddImage({0, 0, 2, 1}, texture);
    LinearWipeEffect wipe;
    wiped.AddEffect(&wipe);
    zandel_cast<WipeEffect>(wiped.GetEffects()[0])->Initialize();
    EXPECT_EQ(Draw(6, 1), "RG....");

    Sprite& tiled = AddImage({2, 0, 4, 1}, nullptr);
    tiled.SetScaleType(ScaleType::Repeat, false);
    tiled.Scale = Vector3(2.0f, 1.0f, 1.0f);
    // The texture is handed over only now, after the first frame has drawn it clamped, because
    // this order is the case under test. The sprite covers columns 2 to 5 with two tiles, and the
    // wiped one must keep its "RG".
    tiled.SetTexture(texture);
    EXPECT_EQ(Draw(6, 1), "RGRGRG");
}

TEST_F(SpritePictureTest, LightsColourBlendsAndHighlightsReachTheirNodes)
{
    Timeline& lit = Create<Timeline>(*scene);
    Create<AmbientLight>(lit).LightColor = Color(0.0f, 0.0f, 0.25f, 1.0f);
    ParallelLight& sun = Create<ParallelLight>(lit);
    sun.LightColor = Red;
    // The cosine of 120 degrees is -0.5, so the red light meets the wall at half strength. With
    // the ambient quarter of blue and no highlight from specular light, the wall shows (0.5, 0,
    // 0.25).
    sun.Rotation = Turn({1, 0, 0}, 120.0f);
    Sprite& wall = AddSolid({0, 0, 1, 1}, Color::White, &lit);
    wall.AcceptsLights = true;
    wall.SpecularIntensity = 0.0f;

    Timeline& tinted = Create<Timeline>(*scene);
    ColorBlendEffect blend;
    blend.OverlayColor = Green;
    blend.Opacity = 0.25f;
    // The effect sits on the timeline and must reach the sprite inside: a quarter of green over
    // red gives (0.75, 0.25, 0).
    tinted.AddEffect(&blend);
    AddSolid({1, 0, 2, 1}, Red, &tinted);
    // The half-red highlight mixes with the sprite's own blue to equal parts.
    AddSolid({2, 0, 3, 1}, Blue).Highlight = HalfRed;

    RunFrame();
    ExpectPixel(0, 0, {0.5f, 0.0f, 0.25f, 1.0f});
    ExpectPixel(1, 0, {0.75f, 0.25f, 0.0f, 1.0f});
    ExpectPixel(2, 0, {0.5f, 0.0f, 0.5f, 1.0f});
}

TEST_F(SpritePictureTest, ACameraKeepsTheScreenPlaneAndShrinksWhatLiesBehindIt)
{
    Camera& camera = Create<Camera>(*scene);
    // The camera stands 1000 in front of the plane z = 0, where a unit covers a pixel. Green at
    // -1000 is twice as far away and shrinks to 4 by 2 around the middle. Red at 1500 lies behind
    // the camera and is not seen.
    camera.SetupDistance(1000.0f, 8.0f, 4.0f);
    AddImage({0, 0, 2, 2}, Paint("RG BW"));
    AddSolid({0, 0, 8, 4}, Green).Position = Vector3(0.0f, 0.0f, -1000.0f);
    AddSolid({0, 0, 8, 4}, Red).Position = Vector3(0.0f, 0.0f, 1500.0f);
    EXPECT_EQ(Draw(8, 4), "RG...... BWGGGG.. ..GGGG.. ........");

    camera.Ortho = true;
    // Without perspective, distance no longer shrinks anything, so green fills the surface behind
    // the picture. Red stays out of sight.
    EXPECT_EQ(Draw(8, 4), "RGGGGGGG BWGGGGGG GGGGGGGG GGGGGGGG");
}

TEST_F(SpritePictureTest, ACentralisedTimelineStaysWhereItIs)
{
    Create<Camera>(*scene).SetupDistance(1000.0f, 8.0f, 6.0f);
    Timeline& card = Create<Timeline>(*scene);
    // The card's upper left corner must show at (5, 3). Shifting it by half its size because it is
    // centralised would put it at (4, 2).
    card.Position = Vector3(5.0f, 3.0f, 0.0f);
    card.Dimensions = SizeT<int>(2, 2);
    card.SetCentralizeHorizontally(true);
    card.SetCentralizeVertically(true);
    AddImage({0, 0, 2, 2}, Paint("RG BW"), &card);
    EXPECT_EQ(Draw(8, 6), "........ ........ ........ .....RG. .....BW. ........");
}

TEST_F(SpritePictureTest, TexturesAndHitsFollowThePerspective)
{
    // The point s along the sprite lies at x = 0.6 s, z = -0.8 s, and shows at 100 + (0.6 s - 100) / (1 + 0.004 s).
    Camera& camera = Create<Camera>(*scene);
    camera.SetupDistance(200.0f, 200.0f, 2.0f);
    Sprite& sprite = AddImage({0, -10, 500, 10}, Paint("RG"));
    sprite.Rotation = Turn({0, 1, 0}, 53.130102f);
    // The texture's middle, s = 250, shows at 100 + 50 / 2 = 125, and the end, s = 500, at 100 +
    // 200 / 3 = 166.7. Red thus takes 125 pixels and green 42. Interpolating without perspective
    // would put the change near 83.
    const std::string row = std::string(125, 'R') + std::string(42, 'G') + std::string(33, '.');
    EXPECT_EQ(Draw(200, 2), row + " " + row);

    List<SelectionPoint> hits;
    // Render is called directly here, outside a frame, so the camera has to be pushed by hand.
    device->PushCamera(&camera);
    for (const float x : {125.0f, 170.0f}) {
        device->SetSelectionMode({x, 1.0f}, &hits);
        sprite.Render(*device);
    }
    // The ray at x = 125 meets the sprite at s = 250. Its y is 11 because the sprite begins at -10
    // and the ray runs at 1; the depth is 200 to the plane plus 0.8 * 250 behind it. At x = 170
    // the ray passes beyond the end at 166.7.
    ASSERT_EQ(hits.GetCount(), 1u);
    EXPECT_NEAR(hits[0].point.x, 250.0f, 0.01f);
    EXPECT_NEAR(hits[0].point.y, 11.0f, 0.01f);
    EXPECT_NEAR(hits[0].depth, 400.0f, 0.01f);
}

TEST_F(SpritePictureTest, BadTexturesLeaveTheirSpritesUndrawn)
{
    constexpr int Huge = std::numeric_limits<int>::max();
    // These cover an unknown format, sizes that overflow or disagree with the stored level, a
    // negative width, offsets off the start or end, and missing or truncated pixels. Each must
    // leave the sprite out without reading past its data.
    const std::function<void(Texture&)> damages[] = {
        [](Texture& t) { t.Format = 99; },
        [](Texture& t) {
            t.Levels.GetValue()[0] = {Huge, Huge, Huge, Huge};
        },
        [](Texture& t) { t.Width = 1000; },
        [](Texture& t) { t.Levels.GetValue()[0].height = Huge; },
        [](Texture& t) { t.Levels.GetValue()[0].width = -2; },
        [](Texture& t) { t.Levels.GetValue()[0].offset = 1; },
        [](Texture& t) { t.Levels.GetValue()[0].offset = -4; },
        [](Texture& t) { t.Pixels.GetValue().Clear(); },
        [](Texture& t) { t.CompressPixel(), t.Pixels.GetValue().Resize(3); },
    };
    Sprite& sprite = AddImage({0, 0, 2, 1}, nullptr);
    for (const auto& damage : damages) {
        const Ref<Texture> texture = Paint("RG BW");
        sprite.SetTexture(texture);
        // The damage is done once the sprite holds the texture, so the checks cannot rest on how
        // it looked when it was set.
        damage(*texture);
        // The loop variable refers into the array, so this difference is the number of the failing
        // case.
        EXPECT_EQ(Draw(2, 1), "..") << &damage - damages;
    }
}

TEST_F(SpritePictureTest, WildVerticesAreCutOrDropped)
{
    Sprite& sprite = AddImage({0, 0, 2, 2}, Paint("RR RR"));
    // GL clips in single precision, which places the edges of a shape far beyond the surface only roughly.
    const std::vector<float> distances = DrawsWithGl() ? std::vector{1e7f} : std::vector{1e7f, 1e12f, 1e30f};
    for (const float far : distances) {
        sprite.Vertices.Positions = {{-far, -far, 0.0f}, {far, -far, 0.0f}, {far, far, 0.0f}, {-far, far, 0.0f}};
        // Two coordinates serve four vertices, and both hold values that are not finite. The
        // texture is red throughout, so the picture tells only whether the shape was drawn.
        sprite.Vertices.UVs = {{far, NAN}, {-far, INFINITY}};
        EXPECT_EQ(Draw(2, 2), "RR RR") << far;
    }
    for (const float bad : {NAN, INFINITY}) {
        // One unusable corner is enough to drop the sprite as a whole.
        sprite.Vertices.Positions[0].x = bad;
        EXPECT_EQ(Draw(2, 2), ".. ..");
    }
}

TEST_F(SpritePictureTest, WhatIsFreedBetweenTheSceneAndItsPresentingIsStillShown)
{
    // Green, projected as the built-in materials are, so that its draws wait to be joined.
    const auto makeGreen = [] {
        const auto project = MaterialLibrary::CreateBlock<MaterialBlock_MatrixTransform4>(u"Project");
        project->Transform_In.Connect(
            MaterialLibrary::CreateBlock<MaterialBlock_VertexGlobalVariable<Matrix4>>(u"WorldToView")->Variable_Out);
        project->Coord_In.Connect(
            MaterialLibrary::CreateBlock<MaterialBlock_PerVertexVariable<Vector4>>(u"Position_in")->Variable_Out);
        const auto green = MaterialLibrary::CreateBlock<MaterialBlock_Literal<Vector4>>();
        // The material ignores the sprite's red, so a green picture proves that this material was
        // really used.
        green->Value = Vector4(0.0f, 1.0f, 0.0f, 1.0f);
        const Ref<Material> material = new Material;
        material->Position_In.Connect(project->Coord_Out);
        material->Color_In.Connect(green->Value_Out);
        EXPECT_TRUE(material->Init());
        return material;
    };
    // The scene holds the only reference to the sprites, their texture and their material.
    const struct {
        const char* what;
        std::function<void()> add;
        const char* expected;
    } cases[] = {
        {"texture",
         [&] {
             AddImage({0, 0, 2, 1}, Paint("R"));
         },
         "RR"},
        {"material",
         [&] {
             AddSolid({0, 0, 2, 1}, Red).MaterialInstance.SetMaterial(makeGreen());
         },
         "GG"},
    };
    device->ResetSize({2, 1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TraceCapture traces;
        scene->DetachAll();
        c.add();
        // The frame is run step by step in order to empty the scene between EndScene and EndFrame.
        // Draws may still be waiting at that point, so whatever they use must stay alive until
        // EndFrame has shown them.
        BeginFrame(*device);
        scene->Update(*device, 0.0f);
        device->BeginScene();
        device->DrawSetup(scene.Get());
        device->EndScene(false);
        scene->DetachAll();
        EndFrame(*device, 0);
        EXPECT_EQ(Describe(*ReadBack()), c.expected);
        EXPECT_FALSE(traces.Contains(TraceLevel::Error, "")) << traces.GetText();
    }
}

TEST_F(SpritePictureTest, ASteadyFrameAllocatesNothing)
{
    if (DrawsWithGl())
        GTEST_SKIP() << "the GL driver allocates for every frame that it draws";

    Sprite& sprite = AddImage({0, 0, 4, 4}, Paint("rG BW"));
    sprite.AddMask(MakeSquareMask(0.0f, 3.0f));
    sprite.AddEffect(MakeRef<LayerBlendEffect>().Get());
    // Two frames go first, so that buffers and caches made on first use are in place before
    // counting starts. The mask and the layer blend put those paths under the same rule.
    RunFrame();
    RunFrame();

    const AllocationCounter allocations;
    RunFrame();
    EXPECT_EQ(allocations.GetCount(), 0u);
}

TEST_F(SpritePictureTest, AFrozenTimelineRestsUntilItIsPulsed)
{
    Timeline& panel = Create<Timeline>(*scene);
    panel.Dimensions = SizeT<int>(4, 2);
    // Two pixels on a side, so that its picture at half the size still covers one.
    Sprite& sprite = AddSolid({0, 0, 2, 2}, Red, &panel);
    // At half size the snapshot of a panel 4 units wide is 2 pixels wide, as checked below.
    panel.Freeze(0.5f);
    EXPECT_EQ(Draw(4, 1), "RR..");
    EXPECT_TRUE(panel.IsFrozenSnapshotDrawn() && Timeline::WaitForFrozenTimelineProcessing(0));
    EXPECT_EQ(panel.GetStaticFramebuffer()->GetWidth(), 2u);

    // The sprite has moved, but the frozen panel goes on showing its old snapshot until
    // PulseFreeze has it drawn anew.
    sprite.Position = Vector3(2.0f, 0.0f, 0.0f);
    EXPECT_EQ(Draw(4, 1), "RR..");
    panel.PulseFreeze();
    EXPECT_EQ(Draw(4, 1), "..RR");
}

TEST_F(SpritePictureTest, ASnapshotShowsAPartOfTheTimelineInItsOwnSpace)
{
    // The callback notes a missing texture as "none". The requests hold the album's address, so it
    // has to live until Draw has answered them.
    struct Album {
        void Add(Ref<Texture> texture) { pictures.push_back(texture ? Describe(*texture) : "none"); }
        std::vector<std::string> pictures;
    } album;

    const Ref<Timeline> panel = &Create<Timeline>(*scene);
    panel->Position = Vector3(1.0f, 1.0f, 0.0f);
    AddImage({0, 0, 2, 2}, Paint("RG Br"), panel.Get());
    // The first area runs from column 1 to 3 and row 0 to 2 of the panel, whose own position does
    // not count. Doubled, it gives 4 by 4 pixels, blank on the right where the picture ends. The
    // second area is far too large, and the third has its right and bottom before its left and
    // top.
    for (const RectangleT<int> area : {RectangleT(1, 0, 3, 2), RectangleT(0, 0, 1 << 30, 9), RectangleT(2, 2, 0, 0)})
        Timeline::AddPendingSnapshotTimeline(panel, {&album, &Album::Add}, area, 2.0f, ReadPixelsMode::Default);

    EXPECT_EQ(Draw(3, 3), "... .RG .Br");
    EXPECT_EQ(album.pictures, (std::vector<std::string>{"GG.. GG.. rr.. rr..", "none", "none"}));
    EXPECT_TRUE(Timeline::GetPendingSnapshotTimelines()->IsEmpty());
}

TEST(DesktopBackendTest, ShutdownReachesItAndItStartsAgain)
{
    const DeviceRoot root;
    TestHost host;
    // The second round shows that nothing left over from the first shutdown prevents a new start.
    for (int run = 0; run < 2; ++run) {
        Ref<Framebuffer> kept;
        {
            const RunningEngine engine(&host);
            ASSERT_TRUE(Graphics::Initialize(false));
            Ref<Framebuffer> pooled = FramebufferManager::Instance()->Obtain({4.0f, 4.0f, 1.0f}, 1.0f, {4, 4});
            kept = pooled;
            FramebufferManager::Instance()->Recyle(pooled);
            ASSERT_TRUE(kept && !kept->IsUnique());
        }
        // The engine ended with the scope above. The reference kept here must now be the last one,
        // which shows that shutdown emptied the pool of framebuffers.
        EXPECT_TRUE(kept->IsUnique());
    }
}

} // namespace
} // namespace lumora::test
