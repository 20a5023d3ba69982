/*
 * Follows a sprite from its size and texture to the polygon it draws. A whole rectangle of the
 * node's size is the source; the scale type fits the image into it, masks cut the result, and
 * Vertices holds what is left with its texture coordinates. Changing Size scales that polygon,
 * while UpdateGeometry fits it anew, so the order of calls matters to the outcome. Other tests
 * cover passes and material, selection, memory, and loading, where the stamp picks how older
 * content is read.
 */
#include "support/AllocationCounter.h"
#include "support/ContentBytes.h"
#include "support/MathAssertions.h"
#include "support/SpriteBuilder.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/scene/settings/PropertyManager.h>

#include <cfloat>
#include <numeric>

namespace lumora::test {
namespace {

using namespace zandel;
using namespace content;
using ClipResult = Math::ClipResult;

using SpriteTest = StageTest<>;
using HostedSpriteTest = StageTest<HostedEngineTest>;

// Left, top, right and bottom in the node's own space: with the identity passed in, the node's
// Scale does not show in them.
Rectangle BoundsOf(const Sprite& sprite)
{
    const auto [low, high] = sprite.GetAABounds(Matrix4::Identity);
    return {low.x, low.y, high.x, high.y};
}

/// The texture coordinates of a quad's first corner and of the opposite one.
Rectangle UVsOf(const Sprite& sprite)
{
    // Corners 0 and 2 also tell the direction: a flipped texture gives a first y greater than the
    // second. The sprite must have at least three vertices.
    const List<Vector2>& uvs = sprite.Vertices.UVs;
    return {uvs[0].x, uvs[0].y, uvs[2].x, uvs[2].y};
}

/// Empty when the load fails.
Ref<Sprite> Loaded(const Bytes& node, uint32_t stamp = CurrentStamp)
{
    // The stamp tells the loader which version the bytes are in, so the same bytes can be read by
    // different rules.
    const Ref<Sprite> sprite = new Sprite;
    return sprite->Load(*Open(node, stamp)) ? sprite : nullptr;
}

TEST_F(SpriteTest, ScaleTypesFitTheImage)
{
    // The image is 100 x 100.
    const struct {
        // Fill covers the rectangle and crops: in 100 x 50 the image stays 100 x 100 and shows v
        // from 0.25 to 0.75. Fit shrinks it to 50 x 50, centred from 25 to 75. FitWidth and
        // FitHeight follow one side, so they crop or leave room depending on the other.
        // MatchCentered keeps the image's own size, which in a height of 50 puts its top at (50 -
        // 100) / 2 = -25.
        int type;
        SizeT<int> size;
        // Used for both axes: 0 is the near edge, 1 the centre, 2 the far edge. MatchCentered
        // reports 1 whatever was set.
        int alignment;
        Rectangle bounds, uvs;
    } cases[] = {
        {ScaleType::Fill, {100, 50}, 1, {0, 0, 100, 50}, {0, 0.25f, 1, 0.75f}},
        {ScaleType::Fill, {50, 100}, 0, {0, 0, 50, 100}, {0, 0, 0.5f, 1}},
        {ScaleType::Fill, {50, 100}, 2, {0, 0, 50, 100}, {0.5f, 0, 1, 1}},
        {ScaleType::Fit, {100, 50}, 1, {25, 0, 75, 50}, {0, 0, 1, 1}},
        {ScaleType::Fit, {50, 100}, 2, {0, 50, 50, 100}, {0, 0, 1, 1}},
        {ScaleType::Fit, {50000000, 100}, 0, {0, 0, 100, 100}, {0, 0, 1, 1}},
        {ScaleType::FitWidth, {100, 50}, 1, {0, 0, 100, 50}, {0, 0.25f, 1, 0.75f}},
        {ScaleType::FitWidth, {50, 100}, 1, {0, 25, 50, 75}, {0, 0, 1, 1}},
        {ScaleType::FitHeight, {100, 50}, 1, {25, 0, 75, 50}, {0, 0, 1, 1}},
        {ScaleType::FitHeight, {50, 100}, 1, {0, 0, 50, 100}, {0.25f, 0, 0.75f, 1}},
        {ScaleType::Stretch, {30, 70}, 0, {0, 0, 30, 70}, {0, 0, 1, 1}},
        {ScaleType::MatchCentered, {200, 50}, 0, {50, -25, 150, 75}, {0, 0, 1, 1}},
        {ScaleType::Match, {200, 200}, 0, {0, 0, 100, 100}, {0, 0, 1, 1}},
        {ScaleType::Match, {200, 200}, 2, {100, 100, 200, 200}, {0, 0, 1, 1}},
    };
    for (const auto& [type, size, alignment, bounds, uvs] : cases) {
        SCOPED_TRACE(testing::Message() << "type " << type << ", width " << size.width << ", alignment " << alignment);
        Sprite& sprite = AddSprite(*scene, size, MakeTexture(100, 100));
        sprite.SetTextureHorizontalAlignment(HorizontalAlignment::Enum(alignment), false);
        sprite.SetTextureVerticalAlignment(VerticalAlignment::Enum(alignment), false);
        sprite.SetScaleType(ScaleType::Enum(type), true);
        sprite.UpdateGeometry();

        EXPECT_TRUE(IsNear(BoundsOf(sprite), bounds, 1e-3f));
        EXPECT_TRUE(IsNear(UVsOf(sprite), uvs));
        EXPECT_EQ(sprite.GetTextureVerticalAlignment(), type == ScaleType::MatchCentered ? 1 : alignment);
    }
}

TEST_F(SpriteTest, CoordinatesFollowPaddingScaleAndFlip)
{
    const Ref<Texture> padded = MakeTexture(8, 8);
    padded->SourceWidth = 4;
    padded->SourceHeight = 2;
    // The image fills 4 x 2 of an 8 x 8 texture, so the coordinates end at 4 / 8 and 2 / 8.
    Sprite& sprite = AddSprite(*scene, {40, 20}, padded);
    EXPECT_TRUE(IsNear(UVsOf(sprite), {0, 0, 0.5f, 0.25f}));

    // Type 0 and a number beyond the scale types both show the whole texture, padding included.
    for (const int wholeTexture : {0, 99}) {
        sprite.SetScaleType(ScaleType::Enum(wholeTexture), true);
        EXPECT_TRUE(IsNear(UVsOf(sprite), {0, 0, 1, 1}));
    }

    sprite.SetScaleType(ScaleType::Repeat, false);
    padded->SetFlipped(true);
    sprite.SetTexture(padded);
    EXPECT_EQ(padded->GetWrapMode(), TextureWrapMode::Repeat);

    RunFrame();
    sprite.Scale = Vector3(3, 2, 1);
    // Repeating follows the scale: 0.5 * 3 = 1.5 across and 0.25 * 2 = 0.5 down, with the y values
    // swapped by the flip. The image keeps its size while the sprite grows.
    EXPECT_TRUE(IsNear(UVsOf(sprite), {0, 0.5f, 1.5f, 0}));
    EXPECT_TRUE(IsNear(sprite.GetLayoutSize(), {120, 40, 1}));
    RunFrame();
    EXPECT_EQ(sprite.GetWorldMatrix()[0], 3.0f);
}

TEST_F(SpriteTest, IsMadeFromATextureAndCloned)
{
    // A sprite without vertices has an inverted box, whose maximum is the lowest float, so merging
    // it into another box adds nothing.
    EXPECT_EQ(MakeRef<Sprite>()->GetAABounds(Matrix4::Identity).maximum, Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX));

    const Ref<Texture> texture = MakeTexture(64, 32);
    const Ref<Sprite> sprite = new Sprite(texture);
    EXPECT_EQ(sprite->GetTexture(), texture);
    EXPECT_EQ(sprite->Vertices.Positions, (List<Vector3>{{0, 0, 0}, {64, 0, 0}, {64, 32, 0}, {0, 32, 0}}));
    EXPECT_EQ(sprite->Vertices.Normals[3], Vector3(0, 0, 1));

    // Set on the original before cloning, yet the copy answers Center: the alignment is not
    // carried over.
    sprite->SetTextureHorizontalAlignment(HorizontalAlignment::Left, true);
    const Ref<Sprite> clone = zandel_cast<Sprite>(sprite->Clone());
    EXPECT_EQ(clone->GetTexture(), texture);
    EXPECT_EQ(clone->GetTextureHorizontalAlignment(), HorizontalAlignment::Center);
    clone->Size = {128, 32};
    clone->UpdateGeometry();
    EXPECT_TRUE(IsNear(BoundsOf(*clone), {0, 0, 128, 32}));
    EXPECT_TRUE(IsNear(BoundsOf(*sprite), {0, 0, 64, 32}));
}

TEST_F(SpriteTest, ResizingScalesWithoutFitting)
{
    Sprite& sprite = AddSprite(*scene, {100, 50}, MakeTexture(10, 10));
    sprite.SetScaleType(ScaleType::Fit, true);
    // Setting the size stretches the fitted polygon by 200 / 100: 25 to 75 becomes 50 to 150, no
    // longer square. UpdateGeometry further down fits again, giving a square of 50 centred from 75
    // to 125.
    sprite.Size = {200, 50};
    EXPECT_TRUE(IsNear(BoundsOf(sprite), {50, 0, 150, 50}));
    EXPECT_EQ(sprite.GetSourceVertices().Positions[2], Vector3(200, 50, 0));

    sprite.UpdateGeometry();
    EXPECT_TRUE(IsNear(BoundsOf(sprite), {75, 0, 125, 50}));
}

TEST_F(SpriteTest, ASourceListOnceHandedOutStaysTheSpritesOwnAndCurrent)
{
    Sprite& sprite = AddSprite(*scene, {100, 50});
    // The reference is held across a resize and a rebuild, so the list behind it has to be updated
    // in place and must not be replaced.
    const SpriteVertexList& source = sprite.GetSourceVertices();
    ASSERT_EQ(source.Positions.GetCount(), 4u);
    EXPECT_EQ(source.Positions[2], Vector3(100, 50, 0));

    sprite.Size = {40, 20};
    sprite.SetDefaultGeometry();
    EXPECT_EQ(&sprite.GetSourceVertices(), &source);
    EXPECT_EQ(source.Positions[2], Vector3(40, 20, 0));
}

TEST_F(SpriteTest, ComesBackFromASizeWithoutArea)
{
    Sprite& shrunk = AddSprite(*scene, {100, 100});
    // The clip leaves 50 to 100, the far half of each side. That share has to survive a size of
    // zero, from which no ratio can be formed: at 200 x 10 it comes back as 100 to 200 and 5 to
    // 10.
    shrunk.ClipToMask(MakeSquareMask(50, 150).Get());
    shrunk.Size = {0, 100};
    shrunk.Scale = Vector3(2, 2, 1);
    EXPECT_TRUE(IsNear(BoundsOf(shrunk), {0, 50, 0, 100}, 1e-3f));
    shrunk.Size = {0, 0};
    shrunk.Size = {200, 10};
    EXPECT_TRUE(IsNear(BoundsOf(shrunk), {100, 5, 200, 10}, 1e-3f));

    Sprite& grown = AddSprite(*scene, {0, 0}, MakeTexture(10, 10));
    grown.Size = {30, 0};
    grown.Size = {30, 20};
    EXPECT_TRUE(IsNear(BoundsOf(grown), {0, 0, 30, 20}));
}

TEST_F(SpriteTest, IsClippedToConvexMasks)
{
    Sprite& sprite = AddSprite(*scene, {100, 100}, MakeTexture(10, 10));
    // Neither mask can clip: one is of type Triangles, the other is a convex polygon without
    // corners. Both are passed over rather than cutting everything away.
    const Ref<Mask> triangles = MakeSquareMask(0, 10);
    triangles->Type = MaskType::Triangles;
    const Ref<Mask> shapeless = new Mask;
    shapeless->Type = MaskType::ConvexPolygon;
    sprite.AddMask(triangles);
    sprite.AddMask(shapeless);
    EXPECT_EQ(sprite.ClipToMasks(), ClipResult::Unclipped);

    sprite.AddMask(MakeSquareMask(50, 150));
    EXPECT_EQ(sprite.ClipToMasks(), ClipResult::Clipped);
    ASSERT_EQ(sprite.Vertices.GetCount(), 4u);
    EXPECT_TRUE(IsNear(BoundsOf(sprite), {50, 50, 100, 100}, 1e-3f));
    // Cut corners get coordinates in proportion to their position, so the image does not shift.
    for (unsigned i = 0; i < 4; ++i) {
        const Vector3& position = sprite.Vertices.Positions[i];
        EXPECT_TRUE(IsNear(sprite.Vertices.UVs[i], {position.x / 100, position.y / 100}));
    }

    const Ref<Sprite> empty = new Sprite;
    empty->AddMask(MakeSquareMask(0, 10));
    EXPECT_EQ(empty->ClipToMasks(), ClipResult::Empty);
}

TEST_F(SpriteTest, ClippingFitsOnlyOnce)
{
    Sprite& sprite = AddSprite(*scene, {200, 100}, MakeTexture(10, 10));
    sprite.SetScaleType(ScaleType::Fit, true);

    // The mask lies wholly outside, and the answer is still Clipped; Empty is what the sprite
    // without vertices gave in the test above.
    EXPECT_EQ(sprite.ClipToMask(MakeSquareMask(500, 600).Get()), ClipResult::Clipped);
    sprite.UpdateGeometry();
    EXPECT_TRUE(IsNear(BoundsOf(sprite), {50, 0, 150, 100}));

    const Ref<Mask> clockwise = MakeSquareMask(-10, 75);
    List<Vector3>& corners = clockwise->MaskVertices.GetValue()[0];
    // Swapping corners 1 and 3 reverses the winding, and the inside of the mask must stay the
    // same. The fitted 50 to 150 is then cut at 75, as is the height.
    std::swap(corners[1], corners[3]);
    sprite.ClipToMask(clockwise.Get());
    EXPECT_TRUE(IsNear(BoundsOf(sprite), {50, 0, 75, 75}, 1e-3f));
}

TEST_F(SpriteTest, ChoosesItsPasses)
{
    const Ref<Texture> opaque = MakeTexture(2, 2), clear = MakeTexture(2, 2, {0, 0, 1, 1});
    const struct {
        Ref<Texture> texture;
        // The colour's alpha counts only without a texture: at 0.5 it makes the bare sprite
        // transparent and leaves the textured one opaque. A lower opacity or a clear pixel takes
        // away the opaque pass, and anti-aliasing adds a transparent pass to an opaque sprite.
        float alpha, opacity;
        bool antiAliased;
        DrawPass::Enum passes;
        // Not the same as the pass: the bare sprite with alpha 0.5 draws as transparent but
        // answers false.
        bool baseTransparent;
    } cases[] = {
        {nullptr, 1, 1, false, DrawPass::Opaque, false},      {nullptr, 0.5f, 1, true, DrawPass::Transparent, false},
        {nullptr, 1, 1, true, DrawPass::Both, false},         {opaque, 0.5f, 1, false, DrawPass::Opaque, false},
        {opaque, 1, 0.5f, true, DrawPass::Transparent, true}, {clear, 1, 1, true, DrawPass::Transparent, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        Sprite& sprite = AddSprite(*scene, {2, 2}, row.texture);
        sprite.SetColor({1, 1, 1, row.alpha});
        sprite.Opacity = row.opacity;
        sprite.AntiAliased = row.antiAliased;
        RunFrame();
        EXPECT_EQ(sprite.GetDrawPasses(), row.passes);
        EXPECT_EQ(sprite.IsBaseSpriteTransparent(), row.baseTransparent);
    }
}

TEST_F(SpriteTest, DrivesItsMaterial)
{
    const Ref<Texture> texture = Publish(MakeTexture(2, 2), 7);
    Sprite& sprite = AddSprite(*scene, {2, 2}, texture);
    const MaterialProperty& material = sprite.MaterialInstance;
    const StandardBlocks& blocks = material.GetStandardBlocks();
    EXPECT_TRUE(material.IsSwitchOn(blocks.TextureEnabler));

    const Matrix3 transform{{2, 0, 0, 0, 3, 0, 4, 5, 1}};
    texture->SetUVTransform(transform);
    RunFrame();
    EXPECT_TRUE(material.IsSwitchOn(blocks.UVTransformEnabler));
    EXPECT_EQ(*material.GetValue(blocks.UVTransform), transform);

    LibraryManager::Instance()->GetCurrentTextureLibrary()->Remove(7);
    const Ref<Texture> replacement = Publish(MakeTexture(2, 2), 7);
    // The sprite still holds the removed texture; relinking looks up its ID again. The new one has
    // no transform, so the draw must switch off what the old one left on.
    sprite.RelinkTexture();
    sprite.Render(device);
    EXPECT_EQ(sprite.GetTexture(), replacement);
    EXPECT_FALSE(material.IsSwitchOn(blocks.UVTransformEnabler));

    sprite.SetTexture(nullptr);
    // Cleared first, so that the flag read below comes from SetColor, which also writes the colour
    // without waiting for a frame.
    Dirty::ClearDirty();
    sprite.SetColor({1, 0, 0, 1});
    EXPECT_TRUE(Dirty::IsDirty());
    EXPECT_FALSE(material.IsSwitchOn(blocks.TextureEnabler));
    EXPECT_EQ(*material.GetValue(blocks.DiffuseColor), Color(1, 0, 0, 1));
}

TEST_F(SpriteTest, IsHitWhereANinePatchIsNot)
{
    Sprite& sprite = AddSprite(*scene, {100, 50});
    auto& ninePatch = AddSprite<NinePatchSprite>(*scene, {100, 50}, MakeTexture(2, 2));
    sprite.Position = Vector3(10, 10, 0);
    RunFrame();

    List<SelectionPoint> hits;
    // Both points report into one list. The first is inside both nodes; the second is left of the
    // sprite, which starts at 10, but inside the nine-patch, which starts at 0. A single hit
    // therefore shows that the nine-patch takes none. It is given in the sprite's space: 30 - 10
    // and 20 - 10.
    for (const Vector2 point : {Vector2(30, 20), Vector2(5, 20)}) {
        device.SetSelectionMode(point, &hits);
        sprite.Render(device);
        ninePatch.Render(device);
    }
    ASSERT_EQ(hits.GetCount(), 1u);
    EXPECT_EQ(hits[0].node.Get(), &sprite);
    EXPECT_TRUE(IsNear(hits[0].point, {20, 10}, 1e-3f));
}

TEST_F(SpriteTest, SavingAndLoadingKeepsTheFit)
{
    const Ref<Texture> texture = Publish(MakeTexture(10, 10), 7);
    for (int type = ScaleType::None; type <= ScaleType::Match; ++type) {
        SCOPED_TRACE(type);
        Sprite& sprite = AddSprite(*scene, {100, 50}, texture);
        sprite.Scale = Vector3(2, 3, 1);
        sprite.SetScaleType(ScaleType::Enum(type), true);
        // The texture is shared by all the rounds, so a Repeat set earlier is taken back here; one
        // found at the end was set by the load.
        texture->SetWrapMode(TextureWrapMode::Clamp);

        const Ref<Sprite> loaded = Loaded(SavedBy(sprite));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->Vertices.Positions, sprite.Vertices.Positions);
        EXPECT_EQ(loaded->Vertices.UVs, sprite.Vertices.UVs);
        EXPECT_EQ(SavedBy(*loaded), SavedBy(sprite));
        EXPECT_EQ(texture->GetWrapMode() == TextureWrapMode::Repeat, type == ScaleType::Repeat);
    }
}

TEST_F(SpriteTest, AnAnimatedSizeStoresTheFittedPolygon)
{
    Sprite& sprite = AddSprite(*scene, {100, 50}, Publish(MakeTexture(10, 10), 7));
    sprite.SetScaleType(ScaleType::Fit, true);
    // The keys lie a second apart. At 0 the fitted square runs from 25 to 75; at 1 it is stretched
    // to 50 to 150, as by a resize. After the zero at 2 the same stretched polygon must return.
    Animate(sprite.Size, {{100, 50}, {200, 50}, {0, 0}, {200, 50}});

    const Ref<Sprite> loaded = Loaded(SavedBy(sprite));
    loaded->Update(device, 0.0f, 0.0f, false);
    EXPECT_TRUE(IsNear(BoundsOf(*loaded), {25, 0, 75, 50}));
    loaded->Update(device, 0.0f, 1.0f, false);
    EXPECT_TRUE(IsNear(BoundsOf(*loaded), {50, 0, 150, 50}));
    loaded->Update(device, 0.0f, 2.0f, false);
    EXPECT_TRUE(IsNear(BoundsOf(*loaded), {0, 0, 0, 0}));
    loaded->Update(device, 0.0f, 3.0f, false);
    EXPECT_TRUE(IsNear(BoundsOf(*loaded), {50, 0, 150, 50})) << "passing through zero must not fit it again";
}

TEST_F(SpriteTest, GrowsAfterBeingSavedWithoutArea)
{
    Sprite& neverSized = AddSprite(*scene, {0, 0});
    Animate(neverSized.Size, {{0, 0}, {30, 20}});
    Sprite& shrunk = AddSprite(*scene, {100, 50});
    // One sprite never had an area, this one lost its width. No factor turns a width of zero into
    // 30, so after loading, the whole rectangle has to be made from the new size.
    shrunk.Size = {0, 50};

    for (Sprite* sprite : {&neverSized, &shrunk}) {
        const Ref<Sprite> loaded = Loaded(SavedBy(*sprite));
        EXPECT_EQ(SavedBy(*loaded), SavedBy(*sprite));
        loaded->Size = {30, 20};
        EXPECT_TRUE(IsNear(BoundsOf(*loaded), {0, 0, 30, 20}));
    }
}

TEST_F(SpriteTest, ReportsItsGeometry)
{
    const auto bytesOf = [](Node& node) {
        MemoryTracer tracer;
        tracer.Trace(&node);
        const auto& totals = tracer.GetRoot(0)->totals;
        return std::accumulate(std::begin(totals), std::end(totals), 0u);
    };
    // Four corners, each with a position of 12 bytes, a texture coordinate of 8 and a normal of
    // 12: 128 in all.
    constexpr unsigned QuadBytes = 4 * (12 + 8 + 12);

    auto& ninePatch = AddSprite<NinePatchSprite>(*scene, {9, 9}, MakeTexture(2, 2));
    const unsigned beforeLayout = bytesOf(ninePatch);
    RunFrame();
    // Without pairs the nine-patch is one quad, with 6 indices of 2 bytes each.
    EXPECT_EQ(bytesOf(ninePatch) - beforeLayout, QuadBytes + 6 * 2);

    // Without an area the rectangle cannot be made again from the size, so the sprite keeps its source apart.
    Sprite& sprite = Add<Sprite>(*scene);
    const unsigned withoutVertices = bytesOf(sprite);
    sprite.SetDefaultGeometry();
    EXPECT_EQ(bytesOf(sprite) - withoutVertices, 2 * QuadBytes + sizeof(SpriteVertexList));

    Sprite& sized = Add<Sprite>(*scene);
    sized.Size = {10, 10};
    const unsigned sizedWithoutVertices = bytesOf(sized);
    sized.SetDefaultGeometry();
    EXPECT_EQ(bytesOf(sized) - sizedWithoutVertices, QuadBytes);
}

TEST_F(SpriteTest, KeepsItsWholeRectangleToTheBitThroughResizesAndSaves)
{
    // In single precision 7 * (31 / 7) is not 31: the scaled rectangle is not the rectangle of the new size.
    const float scaled = 7.0f * (31.0f / 7.0f);
    ASSERT_NE(scaled, 31.0f);
    Sprite& resized = AddSprite(*scene, {7, 7});
    resized.Size = {31, 31};
    // Compared exactly, not within a tolerance: a source rebuilt from the size would answer 31
    // here and fail.
    EXPECT_EQ(resized.GetSourceVertices().Positions[2], Vector3(scaled, scaled, 0));
    EXPECT_EQ(resized.Vertices.Positions[2], Vector3(scaled, scaled, 0));

    // A corner stored as negative zero is no corner of the rectangle that a sprite makes, and is saved as it was.
    for (const float zero : {0.0f, -0.0f}) {
        SCOPED_TRACE(zero);
        // Negative zero compares equal to zero but has other bytes, so the test searches the saved
        // bytes. A sprite that compared corners by value would take this for its own rectangle and
        // lose the sign.
        const Bytes positions =
            Attribute("Position", Raw(Vector3(zero, 0, 0), Vector3(30, 0, 0), Vector3(30, 20, 0), Vector3(0, 20, 0)));
        const Bytes vertices =
            positions + Attribute("UV", Raw(Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1))) +
            Attribute("Normal", Raw(Vector3(0, 0, 1), Vector3(0, 0, 1), Vector3(0, 0, 1), Vector3(0, 0, 1)));
        const Ref<Sprite> loaded =
            Loaded(Tag("Node", PropertyTag("Size", Raw(30, 20)) + PropertyRecords("Vertices", vertices)));
        ASSERT_TRUE(loaded);
        EXPECT_NE(SavedBy(*loaded).find(positions), Bytes::npos);
        EXPECT_EQ(SavedBy(*zandel_cast<Sprite>(loaded->Clone())), SavedBy(*loaded));
    }
}

TEST_F(SpriteTest, LoadsMissingAndUnevenVertexLists)
{
    const Bytes placed = PropertyTag("Scale", Raw(2.0f, 2.0f, 1.0f)) + PropertyTag("Size", Raw(30, 20));
    const Ref<Sprite> bare = Loaded(Tag("Node", placed + PropertyRecords("Vertices", {})));
    EXPECT_TRUE(IsNear(BoundsOf(*bare), {0, 0, 30, 20}));

    // Positions decide the count: two whole ones are read and the odd 4 bytes dropped. The single
    // texture coordinate is filled up with 0, 0, and the 60 bytes of normals, five of them, are
    // cut to two.
    const Bytes uneven = Attribute("Position", Raw(Vector3(1, 2, 3), Vector3(4, 5, 6), 7.0f)) +
                         Attribute("UV", Raw(Vector2(8, 9))) + Attribute("Normal", Bytes(60, '\0'));
    const Ref<Sprite> sprite = Loaded(Tag("Node", placed + PropertyRecords("Vertices", uneven)));
    EXPECT_EQ(sprite->Vertices.Positions, (List<Vector3>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(sprite->Vertices.UVs, (List<Vector2>{{8, 9}, {0, 0}}));
    EXPECT_EQ(sprite->Vertices.Normals.GetCount(), 2u);

    SpriteVertexList list;
    EXPECT_EQ(SavedBy(list), "");
    // Load answers false with two attributes absent, yet the list stays even: it keeps the
    // position and has a zero coordinate and normal to go with it.
    EXPECT_FALSE(list.Load(*OpenRecords(Attribute("Position", Raw(Vector3())))));
    EXPECT_EQ(SavedBy(list), Attribute("Position", Raw(Vector3())) + Attribute("UV", Raw(Vector2())) +
                                 Attribute("Normal", Raw(Vector3())));
}

TEST_F(SpriteTest, LoadsTheVerticesOfOldContent)
{
    const Vector3 position(1, 2, 3), normal(0, 1, 0);
    const Vector2 uv(0.25f, 0.75f);
    // The padded record has 4 extra bytes after the position, 36 in all against 32; read with the
    // wrong size, the second vertex would come out shifted.
    const Bytes padded = Raw(position, 99, uv, normal), packed = Raw(position, uv, normal);
    const auto node = [](const Bytes& records) {
        return Tag("Node", PropertyTag("Size", Raw(30, 20)) + PropertyTag("Vertices", records));
    };

    for (const uint32_t stamp : {3, 4, 5, 13}) {
        SCOPED_TRACE(stamp);
        const Ref<Sprite> sprite = Loaded(node(stamp < 5 ? padded + padded : packed + packed), stamp);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->Vertices.Positions, (List<Vector3>{position, position}));
        EXPECT_EQ(sprite->Vertices.UVs[1], uv);
        EXPECT_EQ(sprite->Vertices.Normals[1], normal);
    }
    // Just outside the range of stamps above, the records are not taken and the rectangle comes
    // from Size.
    for (const uint32_t stamp : {2, 14})
        EXPECT_TRUE(IsNear(BoundsOf(*Loaded(node(packed), stamp)), {0, 0, 30, 20})) << stamp;
}

TEST_F(SpriteTest, LoadsTheTextureOfOldContent)
{
    const Ref<Texture> texture = Publish(MakeTexture(2, 2), 7);
    const Bytes textured = Tag("Node", PropertyTag("DiffuseMap", Raw(7)));
    // At stamp 7 the node's own DiffuseMap is read; at 8 the same bytes give no texture.
    EXPECT_EQ(Loaded(textured, 7)->GetTexture(), texture);
    EXPECT_FALSE(Loaded(textured, 8)->HasTexture());

    const Ref<Sprite> plain = Loaded(Tag("Node", PropertyTag("DiffuseColor", Raw(Color(0, 1, 0, 1)))), 7);
    const MaterialProperty& material = plain->MaterialInstance;
    EXPECT_EQ(material.GetMaterialID(), Hash("Texture"));
    EXPECT_FALSE(material.IsSwitchOn(material.GetStandardBlocks().TextureEnabler));
    EXPECT_EQ(*material.GetValue(material.GetStandardBlocks().DiffuseColor), Color(0, 1, 0, 1));

    // An ID that finds no texture leaves the node visible in this fixture; under the hosted one
    // the same node is hidden.
    EXPECT_TRUE(Loaded(Tag("Node", PropertyTag("DiffuseMap", Raw(8))), 7)->Visible.GetValue());
    EXPECT_FALSE(Loaded(Tag("Node", Tag("Property")), 7));
    // Has to come last, since the loads above need the library.
    LibraryManager::Release();
    EXPECT_FALSE(Loaded(textured, 7)) << "there is no built-in material";
}

TEST_F(HostedSpriteTest, AMissingTextureHidesTheNode)
{
    const Bytes node = Tag("Node", PropertyTag("DiffuseMap", Raw(8)));
    EXPECT_FALSE(Loaded(node, 7)->Visible.GetValue());
    EXPECT_TRUE(Loaded(Tag("Node"), 7)->Visible.GetValue());

    const Ref<NinePatchSprite> ninePatch = new NinePatchSprite;
    EXPECT_TRUE(ninePatch->Load(*Open(node, 7)));
    EXPECT_FALSE(ninePatch->Visible.GetValue());
}

TEST_F(SpriteTest, FillsARenderCacheWhenMaterialsAreOff)
{
    struct MaterialsOff : IPropertySource {
        String GetProperty(const String& key) override { return key == u"EnableMaterialSystem" ? u"false" : u""; }
        bool SetProperty(const String&, const String&) override { return false; }
        bool Flush() override { return true; }
    };
    // The node must have a render object. The cast to a reference throws if it is of another kind,
    // so a wrong cache is never read.
    const auto cacheOf = [](const RenderableNode& node) -> const VertexData& {
        return *dynamic_cast<SpriteRenderObject&>(*node.GetRenderObject()).Item->Vertices;
    };

    EXPECT_EQ(AddSprite(*scene, {1, 1}).GetRenderObject(), nullptr);
    // The sprite above is asked before this setting is in place and has no render object; the two
    // below are made after it.
    PropertyManager::GetPropertyManager()->AddPropertySource(new MaterialsOff);
    Sprite& sprite = AddSprite(*scene, {10, 10}, MakeTexture(2, 2));
    auto& ninePatch = AddSprite<NinePatchSprite>(*scene, {10, 10}, MakeTexture(2, 2));
    sprite.Size = {20, 10};
    sprite.Highlight = Color(1, 0, 0, 0.5f);
    RunFrame();

    EXPECT_EQ(cacheOf(sprite).Primitive, 2);
    EXPECT_EQ(cacheOf(sprite).Positions[2], Vector3(20, 10, 0));
    EXPECT_EQ(cacheOf(*zandel_cast<Sprite>(sprite.Clone())).UVs, sprite.Vertices.UVs);
    EXPECT_EQ(cacheOf(ninePatch).Primitive, 4);
    // The nine-patch stores its corners row by row, so the quad goes 0, 2, 3, 1, while a sprite's
    // corners run round the edge.
    EXPECT_EQ(cacheOf(ninePatch).Indices, (List<unsigned short>{0, 2, 3, 0, 3, 1}));
    EXPECT_TRUE(sprite.HasHighlight());
    EXPECT_EQ(sprite.GetOverlayColor(), Color(1, 0, 0, 0.5f));
    EXPECT_FALSE(ninePatch.HasHighlight());
}

TEST_F(SpriteTest, ASteadyFrameAllocatesNothing)
{
    GraphicsDevice nullDevice;
    nullDevice.Initialize(nullptr, DeviceFormat::Rgba8888, {100, 100}, 0, {});
    Sprite& sprite = AddSprite(*scene, {100, 50}, MakeTexture(4, 4));
    auto& ninePatch = AddSprite<NinePatchSprite>(*scene, {100, 50}, MakeTexture(4, 4));
    ninePatch.NinePatchPairX = ninePatch.NintPatchPairY = List<Vector2T<int>>{{1, 2}};
    sprite.AddEffect(MakeRef<ColorBlendEffect>().Get());

    // Each mode comes with its own scale, so the nine-patch is laid out again in each step, the
    // counted ones included.
    const auto runFrames = [&] {
        for (const int mode : {NinePatchMode::Stretch, NinePatchMode::Tile}) {
            ninePatch.Mode = mode;
            sprite.Scale = ninePatch.Scale = Vector3(1.0f + mode, 1, 1);
            scene->Update(nullDevice, 0.016f);
            nullDevice.BeginScene();
            nullDevice.DrawSetup(scene.Get());
            nullDevice.EndScene(false);
            sprite.MaterialInstance.EnsureConfig();
        }
    };
    // The first round may allocate while lists grow to the size that both modes need; the second
    // has to get by with that memory.
    runFrames();
    const AllocationCounter allocations;
    runFrames();
    EXPECT_EQ(allocations.GetCount(), 0u);
    EXPECT_EQ(nullDevice.GetOpaqueDrawList().GetCount(), 2u);
}

} // namespace
} // namespace lumora::test
