// Skinning and particles.

#include "Bench.h"
#include "render/meshes/MeshFixture.h"

#include <lumora/render/meshes/SkeletalMeshInstance.h>
#include <lumora/render/particles/ParticleSystemInstance.h>
#include <lumora/scene/animation/SyncAnimTrack.h>

#include <cmath>

namespace lumora::bench {
namespace {

// Times two per-frame jobs, blending skeletal tracks into bone spaces and simulating particles,
// without drawing to a screen. Both benchmarks build a scene, run unmeasured frames until it has
// settled, then hand the same lambda to Measure, which times it and counts its allocations. The
// scene is built again at each call of a benchmark function, and the library may call one several
// times to settle on an iteration count.
constexpr float FrameTime = 1.0f / DisplayRate;
constexpr int KeyframeCount = 30;

Ref<SkeletalMesh> MakeChainMesh(unsigned int boneCount)
{
    const auto mesh = MakeRef<SkeletalMesh>();
    mesh->SetSkeleton(test::MakeChain(boneCount));
    return mesh;
}

/// Bends every joint by `step` radians more in each keyframe.
Ref<SyncAnimTrack> MakeBendingTrack(unsigned int boneCount, float step)
{
    const auto animation = MakeRef<SkeletalAnimation>();
    animation->SetFramerate(ContentRate);
    for (int keyframe = 0; keyframe < KeyframeCount; ++keyframe) {
        // A quaternion holds the sine and cosine of half the angle: with a step of 0.01, keyframe
        // 10 turns by 0.1 about z, so half is 0.05 and the rotation is about (0, 0, 0.04998,
        // 0.99875). Keyframe 0 is the identity.
        const float half = step * keyframe / 2;
        const std::vector<SkeletalTypes::BoneTransformation> pose(boneCount,
                                                                  {{0.0f, 0.0f, std::sin(half), std::cos(half)}, {}});
        animation->SetKeyframe(pose.data(), boneCount);
    }

    const auto track = MakeRef<SyncAnimTrack>();
    track->SetAnimation(animation);
    track->AnimationEnabled = true;
    // Falls between two keyframes whether taken of 30 frames (10.5) or of the 29 gaps between them
    // (10.15), so sampling has to interpolate.
    track->AnimationPercentage = 0.35f;
    return track;
}

/// One mesh that blends its tracks, each between two keyframes, into bone spaces.
void Skinning(benchmark::State& state)
{
    const unsigned int bones = state.range(0);
    const auto instance = MakeRef<SkeletalMeshInstance>();
    instance->SetMesh(MakeChainMesh(bones));
    for (unsigned int track = 0; track < state.range(1); ++track)
        instance->SetTrack(MakeBendingTrack(bones, 0.01f * (track + 1)), track);

    GraphicsDevice device;
    const auto step = [&] { instance->Update(device, FrameTime); };
    for (int frame = 0; frame < DisplayRate; ++frame)
        step();

    Measure(state, step);
    ReportTimePer(state, "bone", bones);
    // The turns add up along the chain, so an identity at its end means that the tracks had no
    // effect and the time says nothing.
    if (instance->GetBoneSpaces().GetLast() == Matrix4::Identity)
        state.SkipWithError("The bones did not move.");
}

/// The null device, with the uniforms of a phone's GPU.
class ParticleDevice final : public GraphicsDevice {
public:
    unsigned GetMaxVertexUniformVectors() override { return 256; }
};

/// Particles that live for about a second, and fade and grow meanwhile.
Ref<ParticleSystem> MakeFountain(unsigned int slots)
{
    const auto emitter = MakeRef<ParticleEmitter>();
    emitter->MaxSpawnCount = slots;
    // Asks for more particles than fit, which keeps the emitter full: 1,000 a second with a mean
    // life of 1.25 seconds would need 1,250 of 1,000 slots.
    emitter->SpawnRate.SetConstant(static_cast<float>(slots));
    emitter->Lifetime.SetRandom(1.0f, 1.5f);
    emitter->Velocity.SetRandom({-20.0f, 50.0f, -20.0f}, {20.0f, 90.0f, 20.0f});
    // Keys are a time and then a value, the end of life first: alpha falls from 1 to 0 while the
    // scale below grows from 1 to 4.
    emitter->Alpha.SetKeyed({{1.0f, 0.0f}, {0.0f, 1.0f}});
    emitter->Scale.SetKeyed({{1.0f, {4.0f, 4.0f, 1.0f}}, {0.0f, {1.0f, 1.0f, 1.0f}}});

    const auto system = MakeRef<ParticleSystem>();
    system->AddEmitter(emitter);
    return system;
}

/// Updates a full emitter and stages its batches.
void Particles(benchmark::State& state)
{
    const unsigned int slots = state.range(0);
    ParticleDevice device;
    ParticleSystem::StaticInit(device);
    const auto instance = MakeRef<ParticleSystemInstance>();
    instance->SetSystem(MakeFountain(slots));

    const auto step = [&] {
        instance->Update(device, FrameTime);
        instance->Render(device);
    };
    // Two simulated seconds outlast the longest life of 1.5, so the first particles have already
    // been replaced when timing starts.
    for (int frame = 0; frame < 2 * DisplayRate; ++frame)
        step();

    Measure(state, step);
    // Divides by the particles that the emitter reports after the run, which need not equal its
    // slots.
    ReportTimePer(state, "particle", *instance->GetSpawnCount(0));
    ParticleSystem::StaticShutdown();
}

BENCHMARK(Skinning)->ArgNames({"bones", "tracks"})->Args({64, 1})->Args({64, 3})->Unit(benchmark::kMicrosecond);
BENCHMARK(Particles)->ArgName("slots")->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lumora::bench
