// zandel-backend-bench: whole frames drawn by the back-end that the engine loads, GL where EGL finds a driver and the
// CPU's where it finds none. `make bench` runs it both ways. GL's work is finished in each frame, so the time is the
// frame's.

#include "Bench.h"
#include "RawGlFloor.h"

#include "player/Frame.h"
#include "showcase/Showcase.h"
#include "support/GlCalls.h"
#include "support/TempFolder.h"

#include <lumora/foundation/io/DevicePath.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/device/Graphics.h>
#include <lumora/render/sprites/Sprite.h>

#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <memory>
#include <vector>

namespace lumora::bench {
namespace {

// Measures complete frames on a real drawing device, for an authored screen and for a grid of ten
// thousand sprites. StartDevice brings the device up, and MeasureFrames warms the scene, times it
// and turns the difference between two snapshots of the GL call counts into averages per frame. A
// third benchmark alternates engine frames with RawGlFloor frames of the same quads, to show how
// far the engine is from bare GL. The engine must be initialized before any of them runs, which
// main does.
constexpr int SpriteCount = 10000;
constexpr int WarmUpFrames = 80;
constexpr float FrameSeconds = 1.0f / 30;

/// The file of the back-end that draws: the device's class lives in it.
std::string GetBackendName(const GraphicsDevice& device)
{
    Dl_info info{};
    // The first word of a polymorphic object is its vtable pointer, and dladdr tells which loaded
    // library that address belongs to. The static type of the reference does not matter.
    const bool found = dladdr(*reinterpret_cast<void* const*>(&device), &info) && info.dli_fname;
    const std::string file = found ? info.dli_fname : "";
    // Everything but a match counts as software, a failed lookup included, since file is then
    // empty.
    return file.find("zandelGLES20") != std::string::npos ? "gles20" : "software";
}

std::unique_ptr<GraphicsDevice> StartDevice(int width, int height)
{
    // Null stands for three failures: the back-end did not initialize, it gave no device, or the
    // device refused the surface. Callers check for it before they use the device.
    std::unique_ptr<GraphicsDevice> device(Graphics::Initialize(false) ? Graphics::CreateDevice() : nullptr);
    if (!device || !device->Initialize(nullptr, DeviceFormat::Rgba8888, {width, height}, 0, {}))
        return nullptr;
    device->SetViewport(0, 0, width, height);
    return device;
}

/// Times whole frames, and reports what each asked of GL.
void MeasureFrames(benchmark::State& state, GraphicsDevice& device, Timeline& root)
{
    for (int frame = 0; frame < WarmUpFrames; ++frame)
        player::RunFrame(device, root, FrameSeconds);
    // Completes the work still queued by the warm-up, which the first timed frame would otherwise
    // pay for.
    device.Finish();

    const test::GlCalls before = test::GetGlCalls();
    for (auto _ : state) {
        player::RunFrame(device, root, FrameSeconds);
        device.Finish();
    }
    // The counts run on for the whole process, so the snapshot taken after the warm-up is
    // subtracted. kAvgIterations then divides by the iterations: 300 draws over 100 frames are
    // reported as 3.
    const test::GlCalls calls = test::GetGlCalls() - before;
    using benchmark::Counter;
    state.counters["draws"] = Counter(double(calls.draws), Counter::kAvgIterations);
    state.counters["program_switches"] = Counter(double(calls.programSwitches), Counter::kAvgIterations);
    state.counters["texture_binds"] = Counter(double(calls.textureBinds), Counter::kAvgIterations);
    state.counters["uniform_sets"] = Counter(double(calls.uniformSets), Counter::kAvgIterations);
    state.counters["buffer_bytes"] = Counter(double(calls.bufferBytes), Counter::kAvgIterations);
    state.counters["attribute_pointers"] = Counter(double(calls.attributePointers), Counter::kAvgIterations);
    state.counters["repeated_pointers"] = Counter(double(calls.repeatedAttributePointers), Counter::kAvgIterations);
    state.counters["depth_stencil_clears"] = Counter(double(calls.depthStencilClears), Counter::kAvgIterations);
    state.SetLabel(GetBackendName(device));
}

void ShowcaseFrame(benchmark::State& state)
{
    const test::TempFolder folder;
    const String content = String::FromUtf8(folder.GetPath("screen.zdl").c_str());
    // The screen is authored and saved under Initialize(true), before StartDevice calls
    // Initialize(false). Loading it from the file afterwards creates its objects anew once the
    // drawing back-end is up. The folder has to exist until the load is done.
    if (!Graphics::Initialize(true) || !SaveTimeline(content, showcase::MakeScreen().Get()))
        return state.SkipWithError("cannot author the showcase");

    const auto device = StartDevice(showcase::ScreenWidth, showcase::ScreenHeight);
    const Ref<Timeline> screen = device ? LoadTimeline(content, {}, true, false) : nullptr;
    if (!screen)
        return state.SkipWithError("cannot start the back-end or load the showcase");
    // Added after the load, so the sparks are not part of the saved file.
    showcase::AddSparks(*screen);
    MeasureFrames(state, *device, *screen);
}
BENCHMARK(ShowcaseFrame)->Unit(benchmark::kMillisecond);

constexpr int SpriteScreenWidth = 800, SpriteScreenHeight = 480, SpriteTextureSide = 16;
constexpr int SpriteWidth = 8, SpriteHeight = 6, SpritesInRow = 100, SpriteRows = 80;

/// Where sprite `i` of the ten thousand lies, in pixels from the top left.
RawGlFloor::Quad GetSpriteQuad(int i)
{
    // The grid has 100 × 80 cells and fills 800 × 480 pixels, which takes 8,000 sprites; the other
    // 2,000 wrap round to the top 20 rows and lie over the first ones. Sprite 8,123 is in column
    // 23 and row 81 % 80 = 1, so at (184, 6).
    return {float(i % SpritesInRow * SpriteWidth), float(i / SpritesInRow % SpriteRows * SpriteHeight),
            float(SpriteWidth), float(SpriteHeight)};
}

/// Ten thousand textured sprites of 8 × 6 pixels over the screen.
Ref<Timeline> MakeSpriteScene()
{
    const std::vector<uint32_t> white(SpriteTextureSide * SpriteTextureSide, UINT32_MAX);
    const Ref<Texture> texture = Texture::CreateTexture(SpriteTextureSide, SpriteTextureSide, TextureFormat::Rgba8888,
                                                        white.data(), SpriteTextureSide * sizeof(uint32_t));
    const auto root = MakeRef<Timeline>();
    // Brackets the ten thousand attachments as one update; EndNodeUpdate has to follow the last
    // Attach.
    root->BeginNodeUpdate();
    for (int i = 0; i < SpriteCount; ++i) {
        // The back-end's own class, which draws.
        const Ref<Sprite> sprite = ClassFactory::Instance()->Create<Sprite>(Sprite::s_ClassNameHash);
        sprite->MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
        sprite->SetTexture(texture);
        sprite->Size = SizeT<int>(SpriteWidth, SpriteHeight);
        const RawGlFloor::Quad quad = GetSpriteQuad(i);
        sprite->Position = Vector3(quad.x, quad.y, 0.0f);
        root->Attach(sprite.Get());
    }
    root->EndNodeUpdate();
    return root;
}

void TenThousandSprites(benchmark::State& state)
{
    const auto device = StartDevice(SpriteScreenWidth, SpriteScreenHeight);
    if (!device)
        return state.SkipWithError("cannot start the back-end");
    // The temporary reference keeps the scene alive until MeasureFrames returns.
    MeasureFrames(state, *device, *MakeSpriteScene());
}
BENCHMARK(TenThousandSprites)->Unit(benchmark::kMillisecond);

// Takes its own copy because nth_element reorders it. With an even count the upper of the two
// middle values is returned: 3 for {1, 2, 3, 4}.
double GetMedian(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

/// The ten thousand sprites, each engine frame followed by a frame of the same quads drawn with as little GL as can
/// draw them, on the same surface. The time is the engine's; the counters give the medians of both and their ratio.
void TenThousandSpritesAgainstFloor(benchmark::State& state)
{
    const auto device = StartDevice(SpriteScreenWidth, SpriteScreenHeight);
    if (!device)
        return state.SkipWithError("cannot start the back-end");
    // The floor issues GL calls directly and needs the context that the GL back-end makes current.
    if (GetBackendName(*device) != "gles20")
        return state.SkipWithError("the floor is drawn with GL");
    std::vector<RawGlFloor::Quad> quads;
    for (int i = 0; i < SpriteCount; ++i)
        quads.push_back(GetSpriteQuad(i));
    // Declared after the device and so destroyed before it, while the context for deleting its GL
    // objects still exists.
    RawGlFloor floor;
    if (!floor.Create(quads, SpriteScreenWidth, SpriteScreenHeight, SpriteTextureSide))
        return state.SkipWithError("cannot build the floor's program or buffers");

    const Ref<Timeline> root = MakeSpriteScene();
    for (int frame = 0; frame < WarmUpFrames; ++frame) {
        player::RunFrame(*device, *root, FrameSeconds);
        device->Finish();
        floor.DrawFrame();
    }

    using Clock = std::chrono::steady_clock;
    const auto millisecondsSince = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> engine, raw;
    for (auto _ : state) {
        // Alternating the two frames lets a drift in the machine's speed touch both medians alike.
        // Both intervals end after GL has finished, and the clock is read before push_back can
        // grow a vector.
        Clock::time_point start = Clock::now();
        player::RunFrame(*device, *root, FrameSeconds);
        device->Finish();
        engine.push_back(millisecondsSince(start));
        // The library expects seconds: 4 ms are passed as 0.004.
        state.SetIterationTime(engine.back() / 1000.0);

        start = Clock::now();
        floor.DrawFrame();
        raw.push_back(millisecondsSince(start));
    }
    const double engineMedian = GetMedian(engine), floorMedian = GetMedian(raw);
    state.counters["engine_ms"] = engineMedian;
    state.counters["floor_ms"] = floorMedian;
    state.counters["ratio"] = floorMedian > 0.0 ? engineMedian / floorMedian : 0.0;
    state.SetLabel(GetBackendName(*device));
}
// UseManualTime makes the reported time the one given to SetIterationTime; otherwise the floor's
// frame would be counted too.
BENCHMARK(TenThousandSpritesAgainstFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
} // namespace lumora::bench

int main(int argc, char** argv)
{
    using namespace lumora;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;

    // The last argument keeps a value that the caller has already set in the environment. This
    // comes before the engine starts, so that it finds the variable in place.
    setenv(DeviceRootVariable, DEFAULT_DEVICE_ROOT, false);
    // The engine is given a pointer to this object, which therefore has to outlive Shutdown.
    player::Host host;
    zandel::Initialize(&host);
    benchmark::RunSpecifiedBenchmarks();
    zandel::Shutdown();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
