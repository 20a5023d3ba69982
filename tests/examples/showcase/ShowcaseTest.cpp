#include "support/PictureTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace lumora::test {
namespace {

struct Rgb {
    uint8_t red, green, blue;
};

// The ranges are wide, so that the screen can be retouched; the sky is in none but the first.
bool IsNight(Rgb c)
{
    return c.red < 40 && c.green < 40 && c.blue > c.red && c.blue < 80;
}
bool IsPaper(Rgb c)
{
    return c.red > 220 && c.green > 220 && c.blue > 220;
}
bool IsPink(Rgb c)
{
    return c.red > 180 && c.green < 150;
}
bool IsAqua(Rgb c)
{
    return c.red < 120 && c.green > 120 && c.blue > 120;
}

struct Feature {
    const char* name;
    int left, top, right, bottom;
    bool (*isItsColor)(Rgb);
    int leastPixels;
};

constexpr Feature Features[] = {
    {"the sky", 0, 0, 20, 20, IsNight, 400},
    {"the title", 48, 56, 310, 120, IsPaper, 3000},
    {"the card's words", 70, 205, 390, 275, IsPaper, 300},
    {"the greeting, in a fallback font", 240, 295, 390, 335, IsAqua, 200},
    {"the knot", 480, 60, 725, 330, IsPink, 5000},
    {"the near ribbon", 0, 355, 200, 460, IsAqua, 500},
    {"the sparks", 420, 140, 475, 270, IsAqua, 10},
};

constexpr int Width = 800, Height = 480;

/// Runs the showcase with `environment` in front of it, which has to trace nothing and to name the back-end that drew,
/// and reads its picture.
std::vector<Rgb> DrawShowcase(const std::string& environment = {}, const std::string& backend = {})
{
    const TempFolder folder;
    const std::string command =
        "cd '" + folder.GetPath() + "' && " + environment + " '" ZANDEL_SHOWCASE "' screen.zdl screen.png >out 2>err";
    EXPECT_EQ(std::system(command.c_str()), 0) << folder.Read("err");
    EXPECT_EQ(folder.Read("err"), "");
    if (!backend.empty()) {
        EXPECT_EQ(folder.Read("out"), backend + " drew screen.png\n");
    }

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    std::vector<Rgb> pixels(Width * Height);
    const bool read = png_image_begin_read_from_file(&image, folder.GetPath("screen.png").c_str()) &&
                      image.width == Width && image.height == Height && image.format == PNG_FORMAT_RGB &&
                      png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    EXPECT_TRUE(read);
    return pixels;
}

TEST(Showcase, AuthorsAScreenAndDrawsEveryPieceOfIt)
{
    const std::vector<Rgb> pixels = DrawShowcase();
    for (const Feature& feature : Features) {
        int count = 0;
        for (int y = feature.top; y < feature.bottom; ++y) {
            for (int x = feature.left; x < feature.right; ++x)
                count += feature.isItsColor(pixels[y * Width + x]);
        }
        EXPECT_GE(count, feature.leastPixels) << feature.name;
    }
}

/// Starts the engine in this process, to see which back-end its environment gives the showcase.
using ShowcaseOnBothBackends = HostedEngineTest;

TEST_F(ShowcaseOnBothBackends, TheGpuAndTheCpuDrawTheSameScreen)
{
#if ZANDEL_GLES20_RUNS
    // The showcase loads its back-end by the road that this process takes in the same environment: were that the CPU's,
    // the comparison would weigh the CPU against itself.
    ASSERT_TRUE(Graphics::Initialize(false));
    const std::unique_ptr<GraphicsDevice> device(Graphics::CreateDevice());
    ASSERT_TRUE(device && device->Initialize(nullptr, DeviceFormat::Rgba8888, {8, 6}, 0, {}));
    ASSERT_NE(GetLibraryOf(*device).find("zandelGLES20"), std::string::npos) << GetLibraryOf(*device);
#endif
    // Where EGL finds no driver, the engine falls back to the CPU. The two differ where they round and at edges, and
    // a texture that is drawn smaller is sampled from a smaller level on the GPU alone.
    constexpr int MostDifference = 48;
    constexpr double MostDifferingShare = 0.005;
    const std::vector<Rgb> gpu = DrawShowcase({}, ZANDEL_GLES20_RUNS ? "zandelGLES20" : "zandelGraphics");
    const std::vector<Rgb> cpu = DrawShowcase("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent", "zandelGraphics");
    int differing = 0;
    long total = 0;
    for (size_t i = 0; i < gpu.size(); ++i) {
        const int difference = std::max({std::abs(gpu[i].red - cpu[i].red), std::abs(gpu[i].green - cpu[i].green),
                                         std::abs(gpu[i].blue - cpu[i].blue)});
        differing += difference > MostDifference;
        total += difference;
    }
    EXPECT_LT(differing, MostDifferingShare * Width * Height);
    EXPECT_LT(double(total) / gpu.size(), 1.5) << "on average, in steps of 1/255";
}

} // namespace
} // namespace lumora::test
