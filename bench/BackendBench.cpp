// zandel-backend-bench: whole frames drawn by the back-end that the engine loads, GL where EGL finds a driver and the
// CPU's where it finds none. `make bench` runs it both ways. GL's work is finished in each frame, so the time is the
// frame's.

#include "Bench.h"

#include "player/Frame.h"
#include "showcase/Showcase.h"
#include "support/GlCalls.h"
#include "support/TempFolder.h"

#include <lumora/foundation/io/DevicePath.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/device/Graphics.h>
#include <lumora/render/sprites/Sprite.h>

#include <dlfcn.h>
#include <memory>

namespace lumora::bench {
namespace {

constexpr int SpriteCount = 10000;
constexpr int WarmUpFrames = 80;
constexpr float FrameSeconds = 1.0f / 30;

/// The file of the back-end that draws: the device's class lives in it.
std::string GetBackendName(const GraphicsDevice& device)
{
    Dl_info info{};
    const bool found = dladdr(*reinterpret_cast<void* const*>(&device), &info) && info.dli_fname;
    const std::string file = found ? info.dli_fname : "";
    return file.find("zandelGLES20") != std::string::npos ? "gles20" : "software";
}

std::unique_ptr<GraphicsDevice> StartDevice(int width, int height)
{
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
    device.Finish();

    const test::GlCalls before = test::GetGlCalls();
    for (auto _ : state) {
        player::RunFrame(device, root, FrameSeconds);
        device.Finish();
    }
    const test::GlCalls calls = test::GetGlCalls() - before;
    using benchmark::Counter;
    state.counters["draws"] = Counter(double(calls.draws), Counter::kAvgIterations);
    state.counters["program_switches"] = Counter(double(calls.programSwitches), Counter::kAvgIterations);
    state.counters["texture_binds"] = Counter(double(calls.textureBinds), Counter::kAvgIterations);
    state.counters["uniform_sets"] = Counter(double(calls.uniformSets), Counter::kAvgIterations);
    state.SetLabel(GetBackendName(device));
}

void ShowcaseFrame(benchmark::State& state)
{
    const test::TempFolder folder;
    const String content = String::FromUtf8(folder.GetPath("screen.zdl").c_str());
    if (!Graphics::Initialize(true) || !SaveTimeline(content, showcase::MakeScreen().Get()))
        return state.SkipWithError("cannot author the showcase");

    const auto device = StartDevice(showcase::ScreenWidth, showcase::ScreenHeight);
    const Ref<Timeline> screen = device ? LoadTimeline(content, {}, true, false) : nullptr;
    if (!screen)
        return state.SkipWithError("cannot start the back-end or load the showcase");
    showcase::AddSparks(*screen);
    MeasureFrames(state, *device, *screen);
}
BENCHMARK(ShowcaseFrame)->Unit(benchmark::kMillisecond);

/// Ten thousand textured sprites of 8 × 6 pixels over the screen.
void TenThousandSprites(benchmark::State& state)
{
    constexpr int Width = 800, Height = 480, Side = 16;
    const auto device = StartDevice(Width, Height);
    if (!device)
        return state.SkipWithError("cannot start the back-end");

    const std::vector<uint32_t> white(Side * Side, UINT32_MAX);
    const Ref<Texture> texture =
        Texture::CreateTexture(Side, Side, TextureFormat::Rgba8888, white.data(), Side * sizeof(uint32_t));
    const auto root = MakeRef<Timeline>();
    root->BeginNodeUpdate();
    for (int i = 0; i < SpriteCount; ++i) {
        // The back-end's own class, which draws.
        const Ref<Sprite> sprite = ClassFactory::Instance()->Create<Sprite>(Sprite::s_ClassNameHash);
        sprite->MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
        sprite->SetTexture(texture);
        sprite->Size = SizeT<int>(8, 6);
        sprite->Position = Vector3(float(i % 100 * 8), float(i / 100 % 80 * 6), 0.0f);
        root->Attach(sprite.Get());
    }
    root->EndNodeUpdate();
    MeasureFrames(state, *device, *root);
}
BENCHMARK(TenThousandSprites)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lumora::bench

int main(int argc, char** argv)
{
    using namespace lumora;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;

    setenv(DeviceRootVariable, DEFAULT_DEVICE_ROOT, false);
    player::Host host;
    zandel::Initialize(&host);
    benchmark::RunSpecifiedBenchmarks();
    zandel::Shutdown();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
