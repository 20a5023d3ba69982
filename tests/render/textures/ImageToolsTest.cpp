/*
 * Checks two image tools through the bytes they produce: an edge softener that caps the alpha of
 * pixels near chosen image edges, and a converter that dithers bitmap rows into 16-bit textures.
 * The softening tests pass small arrays straight in and compare the stored result or the refusal.
 * The dithering tests go through a small subclass that sets the source depth and reads single
 * pixels back from the texture it made. Both groups rely on hand-computed values, so a change of
 * rounding, row order or threshold shows up as a different byte.
 */
#include "support/EngineTest.h"
#include "support/TraceCapture.h"

#include <lumora/render/textures/EdgeSoft.h>
#include <lumora/render/textures/IImage.h>
#include <lumora/render/textures/Texture.h>

#include <cstring>
#include <vector>

namespace lumora::zandel {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes GetBytes(const EdgeSoft& soft)
{
    return {soft.GetSoftBuffer().begin(), soft.GetSoftBuffer().end()};
}

/// The alpha of each pixel of a softened, white 32-bit image.
Bytes SoftenWhite(int depth, unsigned int edges, int width, int height, int padding = 0)
{
    const int stride = 4 * width + padding;
    const Bytes white(stride * height, 255);
    EdgeSoft soft;
    EXPECT_TRUE(soft.Apply(depth, edges, white.data(), TextureFormat::Rgba8888, width, height, 4, stride, false));

    Bytes alphas;
    // The result is read with the source stride, so row padding has to survive softening. With
    // width 2 and padding 2 the stride is 10, and pixel 3 has its alpha at 10 + 4 + 3 = 17.
    for (int pixel = 0; pixel < width * height; ++pixel)
        alphas.push_back(GetBytes(soft).at(pixel / width * stride + pixel % width * 4 + 3));
    return alphas;
}

TEST(EdgeSoft, CapsAtMostThreeRingsAndTheSmallerCapWins)
{
    constexpr int Side = 7;
    constexpr unsigned char Rings[] = {50, 100, 200, 255};

    const Bytes alphas = SoftenWhite(9, ImageEdge::All, Side, Side);
    for (int y = 0; y < Side; ++y) {
        // A pixel's cap depends on its distance to the nearest edge: (1, 3) is 1 away from the
        // left, so it gets 100 and not the 255 of distance 3. A depth of 9 still softens three
        // rings.
        for (int x = 0; x < Side; ++x)
            EXPECT_EQ(alphas[y * Side + x], Rings[std::min({x, y, Side - 1 - x, Side - 1 - y})]) << x << ", " << y;
    }
}

TEST(EdgeSoft, SoftensOnlyTheLinesOfItsEdgeWhateverThePadding)
{
    for (const int padding : {0, 2, 8}) {
        // Bit 1 counts rings from the left column, 2 from the right, 4 from the bottom row and 8
        // from the top.
        EXPECT_EQ(SoftenWhite(3, 1, 2, 2, padding), (Bytes{50, 100, 50, 100}));
        EXPECT_EQ(SoftenWhite(3, 2, 2, 2, padding), (Bytes{100, 50, 100, 50}));
        EXPECT_EQ(SoftenWhite(3, 4, 2, 2, padding), (Bytes{100, 100, 50, 50}));
        EXPECT_EQ(SoftenWhite(1, 8, 2, 2, padding), (Bytes{50, 50, 255, 255}));
        // A negative depth succeeds and leaves the alphas alone, even with all four edge bits set.
        EXPECT_EQ(SoftenWhite(-1, 15, 2, 2, padding), Bytes(4, 255));
    }
}

TEST(EdgeSoft, ScalesPremultipliedColorsWithTheirAlpha)
{
    const Bytes pixels = {200, 100, 7, 200, 9, 8, 7, 40, 9, 8, 7, 0};
    EdgeSoft soft;
    ASSERT_TRUE(soft.Apply(1, ImageEdge::FirstRow, pixels.data(), TextureFormat::Rgba8888, 3, 1, 4, 12, true));
    // The cap is a maximum, not a factor. Alpha 200 drops to 50, so the colors shrink by 50 / 200
    // and 7 becomes 1.75, cut to 1. Alphas 40 and 0 already lie below the cap and keep their
    // colors.
    EXPECT_EQ(GetBytes(soft), (Bytes{50, 25, 1, 50, 9, 8, 7, 40, 9, 8, 7, 0}));

    ASSERT_TRUE(soft.Apply(1, ImageEdge::FirstRow, pixels.data(), TextureFormat::Rgba8888, 1, 1, 4, 4, false));
    EXPECT_EQ(GetBytes(soft), (Bytes{200, 100, 7, 50}));
}

TEST(EdgeSoft, ChangesOnlyTheAlphaNibbleOf4444)
{
    const Bytes pixels = {0xAF, 0x12, 0xBF, 0x34, 0xCF, 0x56, 0xDF, 0x78};
    EdgeSoft soft;
    ASSERT_TRUE(soft.Apply(3, ImageEdge::FirstColumn, pixels.data(), TextureFormat::Rgba4444, 4, 1, 2, 8, true));
    // Alpha sits in the low nibble of each pixel's first byte. The caps lose their low four bits:
    // 50, 100 and 200 become 3, 6 and 0xC. Colors stay as they are although the call says
    // premultiplied.
    EXPECT_EQ(GetBytes(soft), (Bytes{0xA3, 0x12, 0xB6, 0x34, 0xCC, 0x56, 0xDF, 0x78}));
}

TEST(EdgeSoft, Widens565FromPaddedRows)
{
    // The middle value is row padding and must not reach the result.
    const uint16_t pixels[] = {31 << 11 | 62 << 5 | 3, 0xEEEE, 4 << 11 | 3 << 5 | 30};
    EdgeSoft soft;
    ASSERT_TRUE(soft.Apply(1, ImageEdge::LastRow, pixels, TextureFormat::Rgb565, 1, 2, 2, 4, false));
    EXPECT_EQ(soft.GetFormat(), TextureFormat::Rgba8888);
    // Channels are scaled with rounding: blue 3 gives 3 * 255 / 31 = 24.7, so 25, where repeating
    // the top bits would give 24.
    EXPECT_EQ(GetBytes(soft), (Bytes{255, 251, 25, 255, 33, 12, 247, 50}));
}

TEST(EdgeSoft, RefusesWhatIsNoImageOfItsFormats)
{
    const test::TraceCapture traces;
    const Bytes pixels = {1, 2, 3, 4};
    EdgeSoft soft;
    // This first result has to outlive the refused calls that follow.
    ASSERT_TRUE(soft.Apply(0, 0, pixels.data(), TextureFormat::Rgba8888, 1, 1, 4, 4, false));

    EXPECT_FALSE(soft.Apply(1, 15, pixels.data(), TextureFormat::Alpha8, 4, 1, 1, 4, false));
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "EdgeSoft::Soften Format(15) is not supported.\n"));
    EXPECT_FALSE(soft.Apply(1, 15, nullptr, TextureFormat::Rgba8888, 1, 1, 4, 4, false));
    // Two pixels of 4 bytes do not fit a stride of 4.
    EXPECT_FALSE(soft.Apply(1, 15, pixels.data(), TextureFormat::Rgba8888, 2, 1, 4, 4, false));
    EXPECT_FALSE(soft.Apply(1, 15, pixels.data(), TextureFormat::Rgba8888, 1, 1, 0, 4, false));
    // The stride is right for the width, but 65536 rows of 131072 bytes make 2^33, more than 32
    // bits can count.
    EXPECT_FALSE(soft.Apply(1, 15, pixels.data(), TextureFormat::Rgb565, 1 << 16, 1 << 16, 2, 1 << 17, false));
    EXPECT_EQ(GetBytes(soft), pixels);

    EXPECT_FALSE(soft.Apply(1, 15, pixels.data(), TextureFormat::Rgba8888, 1, 0, 4, 4, false));
    EXPECT_TRUE(traces.Contains(TraceLevel::Debug, "m_converedBuffer: null"));
}

class Image : public IImage {
public:
    explicit Image(int bitsPerPixel) { m_bitsPerPixel = bitsPerPixel; }

    uint16_t GetPixel(int x, int y) const
    {
        // Copying two bytes avoids an unaligned read. A texture must have been made before this is
        // called.
        uint16_t pixel;
        std::memcpy(&pixel, m_texture->Pixels.GetValue().GetData() + y * m_texture->GetStride() + 2 * x, 2);
        return pixel;
    }
};

using Dithering = test::EngineTest;

TEST(IImage, RoundsUpToPowersOfTwo)
{
    // Values above 1u << 31 have no 32-bit power to round up to, so the result wraps to 0.
    const unsigned int cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {1u << 31, 1u << 31}, {~0u, 0}};
    for (const auto& [value, power] : cases)
        EXPECT_EQ(IImage::NextPowerTwo(value), power);
}

TEST_F(Dithering, ReadsBlueGreenRedRowsBottomUp)
{
    // The 9 ending each 4-byte row is padding. The second source row, blue 0, green 0, red 255,
    // becomes texture row 0.
    unsigned char rgb[] = {255, 255, 255, 9, 0, 0, 255, 9};
    Image opaque(24);
    ASSERT_TRUE(opaque.DitherToTexture(rgb, 4, 1, 2));
    EXPECT_EQ(opaque.GetTexture()->GetFormat(), TextureFormat::Rgb565);
    EXPECT_EQ(opaque.GetPixel(0, 0), 0xF800);
    EXPECT_EQ(opaque.GetPixel(0, 1), 0xFFFF);

    // The thresholds run from right to left: (11, 63, 233) for the first pixel and (192, 184, 23) for the second.
    unsigned char rgba[] = {0x18, 0x28, 0x38, 0x48, 0x18, 0x28, 0x38, 0x48};
    Image translucent(32);
    ASSERT_TRUE(translucent.DitherToTexture(rgba, 8, 2, 1));
    EXPECT_EQ(translucent.GetTexture()->GetFormat(), TextureFormat::Rgba4444);
    // Reducing to 4 bits drops half a step, 128 of 256, in each channel. A channel steps up when
    // this plus its threshold reaches 256: red 0x38 with 233 becomes 4, while green 0x28 with 63
    // stays 2 and blue 0x18 with 11 stays 1.
    EXPECT_EQ(translucent.GetPixel(0, 0), 0x4214);
    EXPECT_EQ(translucent.GetPixel(1, 0), 0x3325);
}

TEST_F(Dithering, KeepsTheMeanOfAFlatColor)
{
    constexpr int Side = 16;
    for (unsigned char level = 0; level < 16; ++level) {
        Bytes pixels(Side * Side * 4, level);
        Image image(32);
        ASSERT_TRUE(image.DitherToTexture(pixels.data(), Side * 4, Side, Side));

        for (const int shift : {0, 4, 8, 12}) {
            int sum = 0;
            for (int i = 0; i < Side * Side; ++i)
                sum += image.GetPixel(i % Side, i / Side) >> shift & 15;
            // A level below 16 is less than one 4-bit step, so it survives only as a share of the
            // pixels: level 5 must add up to 80 over 256 pixels, a mean of 5 / 16. Each shift
            // checks one channel.
            EXPECT_EQ(sum, level * Side);
        }
    }
}

TEST_F(Dithering, MakesNoPixelsFromOtherDepthsAndNoTextureFromNothing)
{
    unsigned char pixel = 0;
    Image image(8);
    EXPECT_FALSE(image.DitherToTexture(nullptr, 1, 1, 1));
    EXPECT_FALSE(image.DitherToTexture(&pixel, 1, 0, 1));
    EXPECT_FALSE(image.GetTexture());

    // An unsupported depth still returns true and creates a texture, so success alone does not
    // mean there are pixels.
    ASSERT_TRUE(image.DitherToTexture(&pixel, 1, 1, 1));
    EXPECT_TRUE(image.GetTexture()->Pixels.GetValue().IsEmpty());
}

} // namespace
} // namespace lumora::zandel
