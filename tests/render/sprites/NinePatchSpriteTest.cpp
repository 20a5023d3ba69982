/*
 * Checks how a nine-patch image is cut along its marked pairs and turned into a mesh. The first
 * two tests call the static axis functions with plain numbers; the fixture tests put sprites on a
 * stage, run a frame so that the mesh is laid out, and read vertices, indices and passes. Quads
 * over transparent regions come first in the index list, then the opaque ones. Later tests cover
 * where pairs and regions come from, and how many vertices a mesh may have.
 */
#include "support/ContentBytes.h"
#include "support/MathAssertions.h"
#include "support/SpriteBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/render/textures/NinePatchInfoLibrary.h>

#include <climits>

namespace lumora::test {
namespace {

using namespace zandel;
using namespace content;
using Pairs = List<Vector2T<int>>;
using PairList = NinePatchSprite::PairList;
using Reals = std::vector<float>;

// A differing count ends this helper alone, since ASSERT_EQ returns only from the function it
// stands in; the test goes on.
void ExpectNear(const List<RealFloat>& actual, const Reals& expected)
{
    ASSERT_EQ(actual.GetCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "at " << i;
}

/// The images are 30 x 30.
class NinePatchSpriteTest : public StageTest<> {
protected:
    // A pair is a start and a length in image pixels, not two ends: {10, 10} marks pixels 10 to
    // 20.
    static Ref<NinePatchInfo> MakeInfo(const Pairs& x, const Pairs& y)
    {
        const Ref<NinePatchInfo> info = new NinePatchInfo;
        info->NinePatchPairX = x;
        info->NintPatchPairY = y;
        info->ContentMargin = Rectangle(1, 2, 3, 4);
        return info;
    }

    NinePatchSprite& Make(const SizeT<int>& size, const RectangleT<int>& clear = {}, const Pairs& pairs = {{10, 10}})
    {
        auto& sprite = AddSprite<NinePatchSprite>(*scene, size, MakeTexture(30, 30, clear));
        sprite.SetNinePatchInfo(MakeInfo(pairs, pairs));
        return sprite;
    }

    // Quads count in drawing order, not by place in the image. Nothing checks the range, so the
    // mesh must already be laid out.
    static List<unsigned short> QuadOf(const NinePatchSprite& sprite, unsigned quad)
    {
        List<unsigned short> indices;
        indices.Assign(sprite.GetIndices().GetData() + 6 * quad, 6);
        return indices;
    }
};

TEST(NinePatchAxisTest, StretchesTheMarkedSegments)
{
    // A marked segment takes what the fixed ones leave: at size 100, {10, 10} runs from 10 to 90.
    // With {0, 5} and {10, 15} at size 50, the 40 left over is shared 5 to 15, giving 10 and 30.
    // At size 15 the borders overlap and the positions run backwards, 10 then 5. One negative
    // length discards the whole list.
    const struct {
        Pairs pairs;
        // Borders are divided by the scale, yet the row at 0.25 expects 10 and 90, as at scale 1,
        // and not the 40 and 60 of the division.
        float size, scale;
        Reals boundaries, positions;
    } cases[] = {
        {{{10, 10}}, 100, 1, {0, 10, 20, 30}, {0, 10, 90, 100}},
        {{{10, 10}}, 100, 2, {0, 10, 20, 30}, {0, 5, 95, 100}},
        {{{10, 10}}, 100, 0.5f, {0, 10, 20, 30}, {0, 20, 80, 100}},
        {{{10, 10}}, 100, 0.25f, {0, 10, 20, 30}, {0, 10, 90, 100}},
        {{{10, 10}}, 15, 1, {0, 10, 20, 30}, {0, 10, 5, 15}},
        {{{0, 30}}, 100, 1, {0, 30}, {0, 100}},
        {{{0, 5}, {10, 15}}, 50, 1, {0, 5, 10, 25, 30}, {0, 10, 15, 45, 50}},
        {{}, 100, 1, {0, 30}, {0, 100}},
        {{{5, 5}, {20, -5}}, 100, 1, {0, 30}, {0, 100}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        const PairList pairs(row.pairs);
        List<RealFloat> coordinates, positions;
        NinePatchSprite::ProcessNinePatchPair(pairs, row.size, 30, row.scale, coordinates, positions);
        // The coordinates come back as fractions of the image's length; times 30 they are pixels
        // again.
        for (RealFloat& coordinate : coordinates)
            coordinate *= 30;
        ExpectNear(coordinates, row.boundaries);
        ExpectNear(positions, row.positions);

        const unsigned count = row.boundaries.size();
        EXPECT_EQ(NinePatchSprite::GetVertexCount(pairs, 30), count);
        for (unsigned i = 0; i + 1 < count; ++i)
            EXPECT_EQ(NinePatchSprite::GetRegionDimension(i, pairs, 30),
                      Vector2(row.boundaries[i], row.boundaries[i + 1]));
        EXPECT_EQ(NinePatchSprite::GetRegionDimension(count - 1, pairs, 30), Vector2());
    }
    EXPECT_EQ(NinePatchSprite::GetVertexCount(PairList(Pairs{{3, 4}}), 1), 2u);
}

TEST(NinePatchAxisTest, TilesTheMarkedSegments)
{
    // Each segment: from and to in the node, from and to in the image's pixels, region.
    const struct {
        // Marked pieces repeat at their own size and the last is cut. At size 45 the borders of
        // {10, 10} leave 25: two tiles of 10, then 5 more showing pixels 10 to 15.
        Pairs pairs;
        // At scale 0.5 the borders alone would need 40 of the 25, so that row expects the segments
        // of scale 1 and a message.
        float size, scale;
        std::vector<Reals> segments;
        const char* trace = "";
    } cases[] = {
        {{{10, 10}},
         45,
         1,
         {{0, 10, 0, 10, 0}, {10, 20, 10, 20, 1}, {20, 30, 10, 20, 1}, {30, 35, 10, 15, 1}, {35, 45, 20, 30, 2}}},
        {{{0, 20}}, 20, 2, {{0, 10, 0, 20, 0}, {10, 15, 0, 10, 0}, {15, 20, 20, 30, 1}}},
        {{{0, 5}, {20, 10}},
         45,
         1,
         {{0, 5, 0, 5, 0}, {5, 10, 0, 5, 0}, {10, 25, 5, 20, 1}, {25, 35, 20, 30, 2}, {35, 45, 20, 30, 2}}},
        {{{14, 2}}, 5, 2, {{0, 7, 0, 14, 0}, {7, 5, 16, 30, 2}}},
        {{{10, 10}},
         25,
         0.5f,
         {{0, 10, 0, 10, 0}, {10, 15, 10, 15, 1}, {15, 25, 20, 30, 2}},
         "[NinePatch] Invalid 9-patch setting. Real sprite size(25.000000) can't fill in texture(30).\n"},
        {{}, 45, 1, {}, "[NinePatch] Invalid 9-patch setting. NinePatchPair count(0), textureSize size(30).\n"},
        {{{5, 0}}, 45, 1, {}, "[NinePatch] Invalid 9-patch setting. NinePatchPair count(1), textureSize size(30).\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        const TraceCapture traces(false);
        List<TileSegmentInfo> segments;
        // The result is true even where the pairs are unusable; such a row shows itself by its
        // message and an empty segment list.
        EXPECT_TRUE(
            NinePatchSprite::ConvertPatchPairToTileSegment(PairList(row.pairs), row.size, 30, row.scale, segments));
        EXPECT_EQ(traces.GetText(), row.trace);
        ASSERT_EQ(segments.GetCount(), row.segments.size());
        for (size_t i = 0; i < row.segments.size(); ++i) {
            const auto& [start, end, from, to, region] = segments[i];
            ExpectNear({start, end, from * 30, to * 30, float(region)}, row.segments[i]);
        }
    }
}

TEST_F(NinePatchSpriteTest, StretchMeshPutsTransparentRegionsFirst)
{
    // The clear pixel at 25, 15 lies in column 2 of row 1. With four vertices to a row, that
    // region starts at vertex 1 * 4 + 2 = 6, so it becomes quad 0, and the region at vertex 0
    // comes second.
    NinePatchSprite& sprite = Make({100, 60}, {25, 15, 26, 16});
    EXPECT_TRUE(sprite.GetVertices().IsEmpty());
    RunFrame();

    ASSERT_EQ(sprite.GetVertices().GetCount(), 16u);
    EXPECT_EQ(sprite.GetVertices().Positions[9], Vector3(10, 50, 0));
    EXPECT_TRUE(IsNear(sprite.GetVertices().UVs[9], {1 / 3.0f, 2 / 3.0f}));
    EXPECT_EQ(sprite.GetRegion(2, 1, 30, 30), RectangleT<int>(20, 10, 30, 20));
    ASSERT_EQ(sprite.GetIndices().GetCount(), 54u);
    EXPECT_EQ(sprite.GetTransparentIndexCount(), 6u);
    EXPECT_EQ(QuadOf(sprite, 0), (List<unsigned short>{6, 10, 11, 6, 11, 7}));
    EXPECT_EQ(QuadOf(sprite, 1), (List<unsigned short>{0, 4, 5, 0, 5, 1}));
}

TEST_F(NinePatchSpriteTest, TileMeshPutsTransparentRegionsFirst)
{
    // Tiles share no vertices, so each takes four. The clear pixel lies in the middle region of
    // the top row, which three tiles show, hence 18 indices. The third shows only pixels 10 to 15,
    // without the clear one, but transparency goes by region, so it is drawn with the others.
    NinePatchSprite& sprite = Make({45, 30}, {15, 5, 16, 6});
    sprite.Mode = NinePatchMode::Tile;
    RunFrame();

    const SpriteVertexList& vertices = sprite.GetVertices();
    ASSERT_EQ(vertices.GetCount(), 4u * 5 * 3);
    EXPECT_EQ(vertices.Positions[13], Vector3(30, 10, 0));
    EXPECT_EQ(vertices.Positions[15], Vector3(35, 0, 0));
    EXPECT_TRUE(IsNear(vertices.UVs[14], {0.5f, 1 / 3.0f}));
    EXPECT_EQ(sprite.GetTransparentIndexCount(), 18u);
    EXPECT_EQ(QuadOf(sprite, 0), (List<unsigned short>{4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(QuadOf(sprite, 3), (List<unsigned short>{0, 1, 2, 0, 2, 3}));
}

TEST_F(NinePatchSpriteTest, AFlippedTextureIsReadFromTheBottom)
{
    NinePatchSprite& sprite = Make({100, 100}, {0, 0, 1, 1});
    sprite.GetTexture()->SetFlipped(true);
    // The flag changes after Make has set the sprite up, so the regions are worked out once more.
    // Pixel 0, 0 now belongs to the bottom row, which makes region 6 the transparent one.
    sprite.CalculateRegions();
    RunFrame();
    EXPECT_EQ(sprite.OpaqueRegions.GetValue(), (List<bool>{true, true, true, true, true, true, false, true, true}));
    EXPECT_EQ(sprite.GetVertices().UVs[0], Vector2(0, 1));
}

TEST_F(NinePatchSpriteTest, ChoosesItsPasses)
{
    auto& bare = AddSprite<NinePatchSprite>(*scene, {9, 9});
    NinePatchSprite& opaque = Make({50, 50});
    NinePatchSprite& mixed = Make({50, 50}, {0, 0, 1, 1});
    NinePatchSprite& clear = Make({50, 50}, {0, 0, 30, 30});
    NinePatchSprite& faded = Make({50, 50});
    faded.Opacity = 0.5f;
    RunFrame();

    EXPECT_EQ(bare.GetDrawPasses(), DrawPass::None);
    EXPECT_TRUE(bare.IsLayoutDirty());
    EXPECT_EQ(opaque.GetDrawPasses(), DrawPass::Opaque);
    EXPECT_EQ(mixed.GetDrawPasses(), DrawPass::Both);
    EXPECT_EQ(clear.GetDrawPasses(), DrawPass::Transparent);
    EXPECT_EQ(faded.GetDrawPasses(), DrawPass::Transparent);

    const TraceCapture traces(false);
    bare.Name = String(u"frame");
    bare.CalculateRegions();
    EXPECT_EQ(traces.GetText(), "[NinePatchSprite] frame has no texture\n");
}

TEST_F(NinePatchSpriteTest, BordersKeepTheirPixelsThroughEveryChange)
{
    NinePatchSprite& sprite = Make({100, 100});
    // Positions 1 and 2 are the inner boundaries of the top row. Taken through the world matrix,
    // they give the borders as they appear, scale included.
    const auto expectBorders = [&](float left, float right) {
        RunFrame();
        EXPECT_FALSE(sprite.IsLayoutDirty());
        EXPECT_NEAR((sprite.GetWorldMatrix() * sprite.GetVertices().Positions[1]).x, left, 1e-3f);
        EXPECT_NEAR((sprite.GetWorldMatrix() * sprite.GetVertices().Positions[2]).x, right, 1e-3f);
    };
    expectBorders(10, 90);
    sprite.Size = {50, 100};
    expectBorders(10, 40);
    // The world matrix now multiplies by 4, so for a border to stay 10 wide the mesh must hold it
    // as 2.5.
    sprite.Scale = Vector3(4, 1, 1);
    expectBorders(10, 190);
    sprite.SetLayoutSizeOffset({100, 0, 0});
    expectBorders(10, 290);
    sprite.PivotPosition = Vector3(1, 0, 0);
    expectBorders(14, 294);

    const Ref<NinePatchSprite> clone = zandel_cast<NinePatchSprite>(sprite.Clone());
    EXPECT_TRUE(clone->GetVertices().IsEmpty());
    clone->Update(device, 0.0f, 0.0f, false);
    EXPECT_EQ(clone->GetIndices(), sprite.GetIndices());
}

TEST_F(NinePatchSpriteTest, ATextureBringsItsDescriptionFromTheLibrary)
{
    const Ref<NinePatchInfo> info = MakeInfo({{0, 5}}, {{10, 10}});
    info->ID = 7;
    // The description has to be in the library before the sprite gets the texture with the same
    // ID, because it is taken up then.
    LibraryManager::Instance()->GetCurrentNinePatchInfoLibrary()->Add(info.Get(), false);

    auto& sprite = AddSprite<NinePatchSprite>(*scene, {50, 50}, Publish(MakeTexture(30, 30), 7));
    EXPECT_EQ(sprite.NinePatchPairX.GetValue(), (Pairs{{0, 5}}));
    EXPECT_EQ(sprite.ContentMargin.GetValue(), Rectangle(1, 2, 3, 4));

    // This texture is not published, and the pairs stay: two columns by three rows, with the
    // opacity read from the new image.
    sprite.SetTexture(MakeTexture(30, 30, {0, 0, 1, 1}));
    EXPECT_EQ(sprite.OpaqueRegions.GetValue(), (List<bool>{false, true, true, true, true, true}));

    // An ID without a description clears what the last one brought, leaving one region.
    sprite.SetTexture(Publish(MakeTexture(30, 30), 8));
    EXPECT_TRUE(sprite.NintPatchPairY.GetValue().IsEmpty());
    EXPECT_EQ(sprite.ContentMargin.GetValue(), Rectangle());
    EXPECT_EQ(sprite.OpaqueRegions.GetValue(), List<bool>{true});
}

TEST_F(NinePatchSpriteTest, TheStampSaysWhereTheRegionsComeFrom)
{
    const Ref<Texture> texture = Publish(MakeTexture(30, 30), 7);
    auto& authored = AddSprite<NinePatchSprite>(*scene, {50, 50}, texture);
    authored.NinePatchPairX = Pairs{{0, 5}};
    authored.OpaqueRegions = List<bool>{false};
    authored.Mode = NinePatchMode::Tile;
    const Bytes node = SavedBy(authored);
    const auto regionsAt = [&](uint32_t stamp) {
        const Ref<NinePatchSprite> sprite = new NinePatchSprite;
        EXPECT_TRUE(sprite->Load(*Open(node, stamp)));
        EXPECT_TRUE(sprite->IsLayoutDirty());
        return sprite->OpaqueRegions.GetValue();
    };
    EXPECT_EQ(regionsAt(18), List<bool>{false});
    EXPECT_EQ(texture->GetWrapMode(), 3);

    const Ref<NinePatchInfo> info = MakeInfo({{10, 10}}, {{0, 30}});
    info->ID = 7;
    LibraryManager::Instance()->GetCurrentNinePatchInfoLibrary()->Add(info.Get(), false);
    // The stamp decides. At 16 the regions are worked out from the node's own pairs, two columns
    // by one row. At 17 the saved list stands. At 18 the library's description wins, and its {10,
    // 10} gives three columns.
    EXPECT_EQ(regionsAt(16), (List<bool>{true, true}));
    EXPECT_EQ(regionsAt(17), List<bool>{false});
    EXPECT_EQ(regionsAt(18), (List<bool>{true, true, true}));
}

// Indices are unsigned short, so a mesh can address 65536 vertices. At size 1280 an axis holds two
// borders and 1260 / 10 = 126 tiles, and 128 * 128 * 4 is exactly 65536. One pixel more adds a cut
// tile, 129 * 129 * 4 = 66564, and the sprite falls back to the stretched mesh of 16.
TEST_F(NinePatchSpriteTest, AMeshNeverOutgrowsItsIndices)
{
    Pairs many;
    for (int i = 0; i < 200; ++i)
        many.Add({i, 1});

    const struct {
        Pairs pairs;
        int size, mode;
        unsigned vertices;
    } cases[] = {
        {{{10, 10}}, 1280, NinePatchMode::Tile, 65536},
        {{{10, 10}}, 1281, NinePatchMode::Tile, 16},
        {{{10, 10}}, INT_MAX, NinePatchMode::Tile, 16},
        {many, 100, NinePatchMode::Stretch, 4},
        {many, 100, NinePatchMode::Tile, 4},
        {{{INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}, 100, NinePatchMode::Stretch, 36},
        {{{INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}, 100, NinePatchMode::Tile, 100},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        NinePatchSprite& sprite = Make({row.size, row.size}, {0, 0, 1, 1}, row.pairs);
        sprite.Mode = row.mode;
        sprite.OpaqueRegions.GetValue().Resize(100);
        RunFrame();
        EXPECT_EQ(sprite.GetVertices().GetCount(), row.vertices);
        for (const unsigned short index : sprite.GetIndices())
            ASSERT_LT(index, row.vertices);
    }
}

} // namespace
} // namespace lumora::test
