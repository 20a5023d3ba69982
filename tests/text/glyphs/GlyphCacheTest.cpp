/*
 * Checks how glyphs are cached, packed into atlases, committed to textures and reclaimed. The
 * cache under test belongs to one DejaVu Sans font at size 32, and two passes share its work: the
 * render thread's pass commits pixels, the layout thread's pass frees what nobody refers to. How
 * long a test keeps the Refs that Hold returns decides what may go.
 */
#include "text/FontFixture.h"

#include <lumora/foundation/core/AddressKey.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/text/fonts/BitmapFont.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/glyphs/GlyphLayout.h>

#include <thread>

namespace lumora::zandel {
namespace {

using namespace test;

class GlyphCacheTest : public WithFonts<EngineTest> {
protected:
    /// Glyphs 0 to count - 1, each with one reference.
    std::vector<Ref<FontGlyph>> Hold(unsigned count)
    {
        std::vector<Ref<FontGlyph>> glyphs;
        for (unsigned index = 0; index < count; ++index)
            glyphs.push_back(cache.GetGlyph(index));
        return glyphs;
    }

    const Ref<Font> font = Fonts()->FindFont({u"DejaVu Sans", 32.0f});
    GlyphCache& cache = *static_cast<BitmapFont&>(*font).GetGlyphCache();
};

FontGlyph* AddSolidGlyph(GlyphAtlas& atlas, unsigned index, SizeT<unsigned> size)
{
    auto* glyph = new FontGlyph(index, size, {}, {});
    atlas.AddGlyph(glyph);
    // The temporary vector lives until the end of this statement, long enough for the call to read
    // it. Its rows have no padding, so the width is also the stride.
    atlas.UpdateGlyphData(glyph, std::vector<uint8_t>(size.width * size.height, 255).data(), size.width);
    return glyph;
}

TEST_F(GlyphCacheTest, AGlyphHasFreeTypesPixelsInItsRectangleOfTheTexture)
{
    Hold(7);
    const ReferenceFace face(DejaVuSansFile);
    const FontGlyph& glyph = *cache.GetGlyph(face.GetIndex('g'));
    EXPECT_EQ(cache.GetGlyph(face.GetIndex('g')), &glyph);
    EXPECT_FALSE(glyph.GetTexture());

    // The first pass commits the new glyphs and says so; the second finds nothing left to do.
    ASSERT_TRUE(GlyphCache::ProcessAll_RenderThread());
    EXPECT_TRUE(Dirty::IsDirty());
    EXPECT_FALSE(GlyphCache::ProcessAll_RenderThread());

    const Texture& texture = *glyph.GetTexture();
    EXPECT_EQ(font->FindTargetTexture(AddressKey(&texture)), &texture);
    const FT_GlyphSlotRec& expected = face.Render('g');
    ASSERT_EQ(glyph.origin, Vector2T<int>(expected.bitmap_left, expected.bitmap_top));
    // The rectangle is in fractions of the texture, so rounding is needed to get back the exact
    // texel.
    const long left = std::lround(glyph.GetTextureRectangle().left * texture.Width);
    const long top = std::lround(glyph.GetTextureRectangle().top * texture.Height);
    for (unsigned y = 0; y < expected.bitmap.rows; ++y) {
        // Row by row, because the texture's stride and FreeType's pitch may differ from the
        // glyph's width.
        ASSERT_EQ(std::memcmp(texture.Pixels.GetValue().GetData() + (top + y) * texture.GetStride() + left,
                              expected.bitmap.buffer + y * expected.bitmap.pitch, expected.bitmap.width),
                  0);
    }

    GlyphCache::ReleaseAllTexture();
    EXPECT_TRUE(GlyphCache::ProcessAll_RenderThread());
}

TEST_F(GlyphCacheTest, AnAtlasClipsGlyphsToTheirCellsAndClearsWhatWasThere)
{
    // The rows are exactly as wide as the cells: what is cleared right of the last column must not reach the next row.
    GlyphAtlas atlas(5, {20, 24});
    // Twenty-five glyphs fill the 5 by 5 grid. At 30 rows they overrun the 24 of a cell, except
    // glyph 4, which ends the top row of cells and leaves 14 rows to be cleared.
    for (unsigned index = 0; index < 25; ++index)
        AddSolidGlyph(atlas, index, {20, index == 4 ? 10u : 30u});
    ASSERT_TRUE(atlas.CommitGlyphData());
    for (unsigned y = 0; y < 24; ++y)
        ASSERT_EQ(atlas.GetGlyphDataPtr(0, 0)[y * 104], 255) << y;

    // Cells lie one pixel apart: 5 * 20 + 4 = 104 wide and 5 * 24 + 4 = 124 high. The last one
    // starts at 4 * 21 = 84 and 4 * 25 = 100, and its glyph is cut off at the bottom edge.
    const FontGlyph& last = *atlas.FindGlyph(24);
    EXPECT_EQ(last.GetTexture()->Width.GetValue(), 104);
    EXPECT_EQ(last.GetTexture()->Height.GetValue(), 124);
    EXPECT_EQ(last.GetTextureRectangle(), Rectangle(84.0f / 104, 100.0f / 124, 1, 1));

    atlas.DeleteUnheldGlyphs();
    AddSolidGlyph(atlas, 99, {2, 2});
    // The new glyph covers 2 by 2 pixels of the first cell, so byte 1 is set, and its neighbours
    // to the right, below and across the corner are zero again.
    const uint8_t* cell = atlas.GetGlyphDataPtr(0, 0);
    EXPECT_EQ(std::vector<int>({cell[1], cell[2], cell[2 * 104], cell[2 * 104 + 2]}), std::vector({255, 0, 0, 0}));
}

TEST_F(GlyphCacheTest, GlyphsAreReclaimedOnceAQuarterAreUnheld)
{
    std::vector<Ref<FontGlyph>> glyphs = Hold(8);
    const auto& atlas = *static_cast<const GlyphAtlas*>(glyphs[0]->GetBatchKey());
    // The atlas has 25 slots. One unheld glyph of eight is too few, so 25 - 8 = 17 stay free; the
    // second makes a quarter, both go, and 25 - 6 = 19 are free.
    for (const unsigned freeSlots : {17, 19}) {
        glyphs.pop_back();
        GlyphCache::ProcessAll_LayoutThread();
        EXPECT_EQ(atlas.GetFreeSlots(), freeSlots);
    }
    EXPECT_EQ(cache.GetGlyph(7)->GetIndex(), 7u);

    glyphs.clear();
    GlyphCache::ProcessAll_LayoutThread();
    EXPECT_EQ(cache.GetAtlasCount(), 0u);
}

TEST_F(GlyphCacheTest, ClearingSparesWhatIsHeldUntilItIsReleased)
{
    // Thirty glyphs need two atlases of 25 slots. Only glyph 3 is held beyond this statement, so
    // only its atlas survives the clearing.
    Ref<FontGlyph> held = Hold(30)[3];
    GlyphCache::ForceClearAllAtlas_LayoutThread();
    EXPECT_EQ(cache.GetAtlasCount(), 1u);
    EXPECT_EQ(cache.GetGlyph(3), held.Get());

    held.Reset();
    GlyphCache::ProcessAll_LayoutThread();
    EXPECT_EQ(cache.GetAtlasCount(), 0u);
}

TEST_F(GlyphCacheTest, TheLastReleaseMayRaceWithReclaiming)
{
    for (int round = 0; round < 50; ++round) {
        // The capture is filled on this thread, so the glyphs exist before the loop starts; only
        // their release happens on the other one. The jthread joins at the end of each round.
        std::jthread releaser([glyphs = Hold(2)]() mutable { glyphs.clear(); });
        while (cache.GetAtlasCount() > 0)
            GlyphCache::ProcessAll_LayoutThread();
    }
}

TEST_F(GlyphCacheTest, LargeGlyphsGetAnAtlasEachAndAbsurdOnesNone)
{
    const ReferenceFace face(DejaVuSansFile);
    const Ref<Font> large = Fonts()->FindFont({u"DejaVu Sans", 300.0f});
    const auto* blank = static_cast<const FontGlyph*>(large->GetGlyph(face.GetIndex(' ')));
    EXPECT_NE(blank->GetBatchKey(), large->GetGlyph(face.GetIndex('a'))->GetBatchKey());
    EXPECT_EQ(blank->GetTextureRectangle(), Rectangle());
    EXPECT_EQ(Fonts()->FindFont({u"DejaVu Sans", 20000.0f})->GetGlyph(face.GetIndex('a')), nullptr);
}

TEST_F(GlyphCacheTest, OrderingSwapsInstancesIntoBatchesOfOneAtlasAndFont)
{
    const std::vector<Ref<FontGlyph>> glyphs = Hold(51);
    List<GlyphInstance> instances;
    // Glyphs 0, 1 and 2 share the first atlas, 25 is in the second and 50 in the third. Glyph 1
    // trades places with 25 to join glyph 0; glyph 2 has no font and so stays a batch of its own.
    for (const int index : {0, 25, 50, 1, 2}) {
        instances.Emplace();
        instances.GetLast().glyph = glyphs[index];
        instances.GetLast().font = index == 2 ? nullptr : font;
    }

    List<GlyphBatch> batches;
    Font::OrderGlyphs(instances, batches);
    std::vector<unsigned> order, firsts;
    for (const GlyphInstance& instance : instances)
        order.push_back(static_cast<const FontGlyph&>(*instance.glyph).GetIndex());
    for (const GlyphBatch& batch : batches)
        firsts.push_back(batch.first);
    EXPECT_EQ(order, (std::vector<unsigned>{0, 1, 50, 25, 2}));
    EXPECT_EQ(firsts, (std::vector<unsigned>{0, 2, 3, 4}));
}

} // namespace
} // namespace lumora::zandel
