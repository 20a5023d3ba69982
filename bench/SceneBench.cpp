// A file of textured sprites, each with its own sampled position and rotation: in timelines of 100, or all in one.

#include "Bench.h"

#include "support/MathAssertions.h"
#include "support/TempFolder.h"

#include <lumora/render/sprites/Sprite.h>
#include <lumora/render/textures/TextureLibrary.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/scene/properties/SampleController.h>

#include <cmath>
#include <map>
#include <numbers>

namespace lumora::bench {
namespace {

constexpr int GroupSize = 100;
constexpr int LoopFrames = 30;

/// How the sprites of a scene are arranged.
enum Shape { Grouped, Flat };

Vector3 GetPlaceInGrid(int index, int columns, float spacing)
{
    return {index % columns * spacing, index / columns * spacing, 0.0f};
}

/// Samples one turn of `valueAt`, a function of the angle.
template <class T, class Function>
void Animate(BaseAnimatedProperty<T>& property, int phase, Function valueAt)
{
    T samples[LoopFrames];
    for (int frame = 0; frame < LoopFrames; ++frame)
        samples[frame] = valueAt(2 * std::numbers::pi_v<float> * (frame + phase) / LoopFrames);

    const auto controller = MakeRef<SampleController<T>>();
    controller->SetSamples(0, samples, LoopFrames);
    property.AddController(controller);
}

Ref<Texture> PublishTexture()
{
    constexpr int Side = 16;
    const std::vector<uint32_t> white(Side * Side, UINT32_MAX);
    Ref<Texture> texture =
        Texture::CreateTexture(Side, Side, TextureFormat::Rgba8888, white.data(), Side * sizeof(uint32_t));
    texture->ID = "White"_id;
    LibraryManager::Instance()->GetCurrentTextureLibrary()->Add(texture.Get(), false);
    return texture;
}

Ref<Sprite> MakeSprite(int index, const Ref<Texture>& texture)
{
    const auto sprite = MakeRef<Sprite>(texture);
    const Vector3 home = GetPlaceInGrid(index % GroupSize, 10, 1.0f);
    sprite->Scale = Vector3(0.8f, 0.6f, 1.0f);
    Animate(sprite->Position, index % LoopFrames,
            [&](float angle) { return home + Vector3(std::cos(angle), std::sin(angle), 0.0f) * 0.25f; });
    Animate(sprite->Rotation, index % LoopFrames, [](float angle) {
        return test::AboutAxis({1.0f / 3, 2.0f / 3, 2.0f / 3}, angle);
    });
    return sprite;
}

Ref<Timeline> MakeGroup(int number, int size, const Ref<Texture>& texture)
{
    const auto group = MakeRef<Timeline>();
    group->Position = GetPlaceInGrid(number, 32, 12.0f);
    group->Rotation = test::AboutAxis({0.0f, 0.0f, 1.0f}, 0.01f * number);
    group->TimelineInFrame = 0.0f;
    group->Duration = LoopFrames;
    group->Synchronous = false;

    group->BeginNodeUpdate();
    for (int slot = 0; slot < size; ++slot)
        group->Attach(MakeSprite(number * size + slot, texture).Get());
    group->EndNodeUpdate();
    return group;
}

/// Written on first use.
const String& GetSceneFile(int sprites, Shape shape)
{
    static const test::TempFolder folder;
    static std::map<std::pair<int, Shape>, String> files;

    String& file = files[{sprites, shape}];
    if (file.IsEmpty()) {
        const int groupSize = shape == Flat ? sprites : GroupSize;
        const Ref<Texture> texture = PublishTexture();
        const auto root = MakeRef<Timeline>();
        root->BeginNodeUpdate();
        for (int number = 0; number < sprites / groupSize; ++number)
            root->Attach(MakeGroup(number, groupSize, texture).Get());
        root->EndNodeUpdate();

        const char* suffix = shape == Flat ? "-flat.zdl" : ".zdl";
        file = String::FromUtf8(folder.GetPath(std::to_string(sprites) + suffix));
        SaveTimeline(file, root.Get());
    }
    return file;
}

const String& GetSceneFile(const benchmark::State& state)
{
    return GetSceneFile(state.range(0), static_cast<Shape>(state.range(1)));
}

Ref<Timeline> Load(const String& file)
{
    constexpr bool Prepare = true, ApplyLayout = false;
    return LoadTimeline(file, {}, Prepare, ApplyLayout);
}

/// Loads the scene of `state`, runs it for a whole loop, then times `step(root, seconds)` per sprite. False, with the
/// case skipped, when the scene does not load.
template <class Step>
bool MeasureSettledScene(benchmark::State& state, GraphicsDevice& device, Step step)
{
    const float seconds = 1.0f / state.range(2);
    const Ref<Timeline> root = Load(GetSceneFile(state));
    if (!root) {
        state.SkipWithError("The scene did not load.");
        return false;
    }
    for (int frame = 0; frame < LoopFrames; ++frame)
        RunFrame(device, *root, seconds);

    Measure(state, [&] { step(*root, seconds); });
    ReportTimePer(state, "sprite", state.range(0));
    return true;
}

/// At the content's rate every frame falls on a sample; at the display's every other one is interpolated.
void Frame(benchmark::State& state)
{
    GraphicsDevice device;
    const bool measured =
        MeasureSettledScene(state, device, [&](Timeline& root, float seconds) { RunFrame(device, root, seconds); });
    const size_t drawn = device.GetOpaqueDrawList().GetCount() + device.GetTransparentDrawList().GetCount();
    if (measured && std::cmp_not_equal(drawn, state.range(0)))
        state.SkipWithError("Not every sprite was drawn.");
}

/// The update half of `Frame` alone, on a scene that was drawn while it settled.
void UpdatePass(benchmark::State& state)
{
    GraphicsDevice device;
    MeasureSettledScene(state, device, [&](Timeline& root, float seconds) { root.Update(device, seconds); });
}

/// With the file in the page cache. Freeing the scene is not timed.
void LoadScene(benchmark::State& state)
{
    const int sprites = state.range(0);
    const String& file = GetSceneFile(state);

    const double heapBefore = test::GetHeapBytesInUse();
    for (auto _ : state) {
        Ref<Timeline> root = Load(file);
        state.PauseTiming();
        if (!root)
            return state.SkipWithError("The scene did not load.");
        state.counters["heap_per_sprite"] = (test::GetHeapBytesInUse() - heapBefore) / sprites;
        root.Reset();
        state.ResumeTiming();
    }
    ReportTimePer(state, "sprite", sprites);
}

/// A deep copy of a loaded scene. Freeing the copy is not timed.
void CloneScene(benchmark::State& state)
{
    const int sprites = state.range(0);
    const Ref<Timeline> root = Load(GetSceneFile(state));
    if (!root)
        return state.SkipWithError("The scene did not load.");

    for (auto _ : state) {
        Ref<Node> clone = root->CloneTree();
        state.PauseTiming();
        clone.Reset();
        state.ResumeTiming();
    }
    ReportTimePer(state, "sprite", sprites);
}

/// Freeing a deep copy of a loaded scene. Making the copy is not timed.
void DestroyScene(benchmark::State& state)
{
    const int sprites = state.range(0);
    const Ref<Timeline> root = Load(GetSceneFile(state));
    if (!root)
        return state.SkipWithError("The scene did not load.");

    for (auto _ : state) {
        state.PauseTiming();
        Ref<Node> clone = root->CloneTree();
        state.ResumeTiming();
        clone.Reset();
    }
    ReportTimePer(state, "sprite", sprites);
}

const std::vector<int64_t> SceneSizes = {1'000, 10'000, 100'000};
const std::vector<int64_t> Shapes = {Grouped, Flat};

BENCHMARK(Frame)
    ->ArgNames({"sprites", "flat", "hz"})
    ->ArgsProduct({SceneSizes, Shapes, {ContentRate, DisplayRate}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdatePass)
    ->ArgNames({"sprites", "flat", "hz"})
    ->ArgsProduct({SceneSizes, Shapes, {ContentRate, DisplayRate}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadScene)->ArgNames({"sprites", "flat"})->ArgsProduct({SceneSizes, Shapes})->Unit(benchmark::kMicrosecond);
BENCHMARK(CloneScene)->ArgNames({"sprites", "flat"})->ArgsProduct({SceneSizes, Shapes})->Unit(benchmark::kMicrosecond);
BENCHMARK(DestroyScene)
    ->ArgNames({"sprites", "flat"})
    ->ArgsProduct({SceneSizes, Shapes})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lumora::bench
