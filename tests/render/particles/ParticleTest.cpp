/*
 * Checks the value generators of particles, the memory layout of emitters, and the birth, ageing
 * and drawing of particles. Each emitter has a ring of slots in its instance's data: a spawn takes
 * the next slot, overwriting the oldest when the ring is full, and the dead leave from the oldest
 * end. A running seed is drawn once for the particle and again for its random values, so the tests
 * can predict them with the C library. Drawing goes through a recording system that keeps the
 * batches for comparison, while batch size, scratch space and material are static and shared by
 * all systems.
 */
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/particles/ParticleSystemInstance.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace lumora::test {
namespace {

using namespace zandel;
using Data = InstanceDataType;
using Counts = std::vector<unsigned>;

// Reseeding the C library's shared generator makes the result depend on the seed alone, whatever
// was drawn before.
uint32_t ThirdLibraryDraw(uint32_t seed)
{
    srand48(seed);
    lrand48();
    lrand48();
    return lrand48();
}

float LibraryFraction(uint32_t seed)
{
    // The factor is about 1 / 2^31, which brings a draw of 31 bits into the range from 0 to 1.
    return static_cast<float>(ThirdLibraryDraw(seed)) * 4.656613e-10f;
}

TEST(ParticleGeneratorTest, RandomValuesAreThoseOfTheCLibrary)
{
    ParticleGenerator<Vector3> generator;
    generator.SetRandom({1.0f, 0.0f, 0.0f}, {3.0f, 4.0f, -6.0f});
    for (const uint32_t seed : {0u, 1u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(ParticleRandom::Draw(seed), ThirdLibraryDraw(seed));
        const float u = LibraryFraction(seed);
        // One fraction serves all three components. The second bound may lie below the first: z
        // runs from 0 down to -6.
        EXPECT_EQ(generator.Evaluate(0.5f, seed), Vector3(1.0f + 2.0f * u, 4.0f * u, -6.0f * u));
    }

    ParticleGenerator<RealFloat> keyed;
    keyed.SetKeyedRandom({{1.0f, 10.0f, 30.0f}, {0.0f, 0.0f, 4.0f}});
    // Halfway between the two keys the range is 5 to 17, hence 5 + 12 * u.
    EXPECT_EQ(keyed.Evaluate(0.5f, 9), 5.0f + 12.0f * LibraryFraction(9));
}

TEST(ParticleGeneratorTest, KeysAreInterpolatedAndNeverLeft)
{
    ParticleGenerator<RealFloat> generator;
    // Keys run from the highest age to the lowest. 0.875 lies a quarter of the way from 1.0 to
    // 0.5, so the value is 10 + 0.25 * 20 = 15. Ages outside the keys take the value of the
    // nearest one.
    generator.SetKeyed({{1.0f, 10.0f}, {0.5f, 30.0f}, {0.0f, 20.0f}});
    for (const auto& [age, value] : {std::pair(2.0f, 10.0f), {0.875f, 15.0f}, {0.25f, 25.0f}, {-1.0f, 20.0f}})
        EXPECT_EQ(float(generator.Evaluate(age, 0)), value) << age;

    // Two keys of the same age leave no distance to divide by; the first one's value is taken.
    generator.SetKeyed({{0.5f, 1.0f}, {0.5f, 2.0f}});
    EXPECT_EQ(generator.Evaluate(0.5f, 0), 1.0f);
    generator.Keyed.count = 1;
    EXPECT_EQ(generator.Evaluate(0.0f, 0), 1.0f);
    // The count can be set past the room for keys, so reading has to stop at the tenth.
    generator.Keyed.count = 1000;
    generator.Keyed.keys[9].value = 9.0f;
    EXPECT_EQ(generator.Evaluate(-1.0f, 0), 9.0f);

    for (const uint32_t kind : {0, 1, 2, 3, 4, 5}) {
        generator.SetRandom(1.0f, 2.0f);
        generator.SetKind(ParticleGeneratorKind::Enum(kind));
        EXPECT_EQ(generator.Evaluate(0.5f, 1), 0.0f) << kind;
    }
}

struct Device : GraphicsDevice {
    unsigned GetMaxVertexUniformVectors() override { return uniforms; }
    const Matrix4& GetViewMatrix() override { return view; }
    const Matrix4& GetProjectionMatrix() override { return projection; }

    unsigned uniforms = 256;
    Matrix4 view;
    Matrix4 projection;
};

/// Keeps what it is handed, batch after batch.
struct RecordingSystem : ParticleSystem {
    void RenderBatch(GraphicsDevice&, unsigned, MaterialProperty* batch, unsigned count) override
    {
        material = batch;
        counts.push_back(count);
        // The values are copied out now, because the material's arrays hold one batch at a time.
        // An empty array, as for colors that don't vary, adds nothing.
        Append(transforms, "ParticleTransforms"_id);
        Append(colors, "ParticleColors"_id);
    }

    void Forget()
    {
        counts.clear();
        transforms.clear();
        colors.clear();
    }

    template <class T>
    void Append(std::vector<T>& values, uint32_t name) const
    {
        const Binary& bytes = Get<MaterialBlock_ArrayGlobalVariable<T>>(name).elements;
        values.insert(values.end(), reinterpret_cast<const T*>(bytes.begin()), reinterpret_cast<const T*>(bytes.end()));
    }

    template <class Block>
    const typename Block::InstanceValue& Get(uint32_t name) const
    {
        return *material->GetValue(material->FindSlot<Block>(name));
    }

    Choice::Enum GetChoice(uint32_t name) const { return Get<MaterialBlock_Chooser<Vector4>>(name).choice; }

    // Set by RenderBatch and left alone by Forget, so Get needs a batch to have been drawn before.
    MaterialProperty* material = nullptr;
    Counts counts;
    std::vector<Matrix4> transforms;
    std::vector<Vector4> colors;
};

class ParticleTest : public EngineTest {
protected:
    ParticleTest()
    {
        // Sets up the static state again for each test, as some tests change the batch size or
        // drop the material.
        EXPECT_TRUE(ParticleSystem::StaticInit(device));
        instance->SetSystem(system);
    }

    /// Its particles live for ten seconds, and are only born on request.
    ParticleEmitter& AddEmitter(unsigned slots)
    {
        const auto emitter = ClassFactory::Instance()->Create<ParticleEmitter>("ParticleEmitter"_id);
        emitter->MaxSpawnCount = slots;
        emitter->Lifetime.SetConstant(10.0f);
        system->AddEmitter(emitter);
        return *emitter;
    }

    void Update(float elapsed = 0.0f) { instance->Update(device, elapsed); }

    void Spawn(unsigned count, unsigned emitter = 0)
    {
        // An update of zero seconds fits the instance's data to the current emitters without
        // ageing a particle, so that Spawn finds its slots.
        Update();
        while (count-- > 0)
            instance->Spawn(emitter);
    }

    Counts Render()
    {
        system->Forget();
        instance->Render(device);
        return system->counts;
    }

    /// The oldest slot and the number of live particles.
    Counts Ring(unsigned emitter = 0)
    {
        return {*instance->GetActiveOffset(emitter), *instance->GetSpawnCount(emitter)};
    }

    Device device;
    Ref<RecordingSystem> system = new RecordingSystem;
    Ref<ParticleSystemInstance> instance =
        ClassFactory::Instance()->Create<ParticleSystemInstance>("ParticleSystemInstance"_id);
};

TEST_F(ParticleTest, TheBatchSizeFollowsTheDevice)
{
    // A particle takes 80 bytes, 64 for its matrix and 16 for its color, so 4000 bytes hold 50,
    // with the colors after 50 * 64 = 3200. The sizes here fit (uniforms - 5) / 5: 256 gives 50,
    // 10 gives 1, and 9 gives 0, which fails.
    EXPECT_EQ(ParticleSystem::s_scratchSpace.GetSize(), 4000u);
    EXPECT_EQ(static_cast<void*>(ParticleSystem::GetColorScratchSpace()),
              ParticleSystem::s_scratchSpace.begin() + 3200);

    device.uniforms = 10;
    EXPECT_TRUE(ParticleSystem::StaticInit(device));
    const auto* array =
        ParticleSystem::s_spriteMaterial->FindBlock<MaterialBlock_ArrayGlobalVariable<Vector4>>("ParticleColors"_id);
    EXPECT_EQ(array->ElementCount, 1u);

    TraceCapture traces;
    device.uniforms = 9;
    EXPECT_FALSE(ParticleSystem::StaticInit(device));
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Can't initialize particle system.\n"));
}

TEST_F(ParticleTest, BlocksHoldWhatVariesAndFollowOneAnother)
{
    ParticleEmitter& first = AddEmitter(100);
    first.Alpha.SetRandom(0.0f, 1.0f);
    first.Scale.SetConstant({});
    const ParticleEmitter& second = AddEmitter(2);
    EXPECT_FALSE(system->AddEmitter(nullptr));

    Counts offsets;
    for (uint32_t type = 0; type < Data::Count; ++type)
        offsets.push_back(first.GetInstanceDataOffset(Data::Enum(type)));
    // After four values of 4 bytes come, for 100 slots each, 8 bytes of lifetime, 4 of seed, 12 of
    // position, 16 of color and 64 of matrix, 10416 in all. The constant scale takes no space and
    // has the offset 0. The second emitter has scales but no colors: 16 + 2 * (8 + 4 + 12) = 64 is
    // where they start, and 64 + 2 * (12 + 64) = 216 is its size.
    EXPECT_EQ(offsets, (Counts{0, 4, 8, 12, 16, 816, 1216, 2416, 0, 4016}));
    EXPECT_FALSE(second.HasInstanceData(Data::Colors));
    EXPECT_EQ(second.GetInstanceDataOffset(Data::Scales), 10416u + 64);
    EXPECT_EQ(system->GetInstanceDataSize(), 10416u + 216);
}

TEST_F(ParticleTest, SpawnsWhileMoreThanAnIntervalIsOwed)
{
    AddEmitter(8).SpawnRate.SetConstant(10.0f);
    Update(0.1f);
    // A spawn needs more than the interval of 0.1 s, so exactly 0.1 brings none. With 0.15 more,
    // 0.25 pays for two and leaves 0.05.
    EXPECT_EQ(Ring(), (Counts{0, 0}));
    Update(0.15f);
    EXPECT_EQ(Ring(), (Counts{0, 2}));
    EXPECT_NEAR(*instance->GetSpawnerData(0), 0.05f, 1e-6f);
    EXPECT_EQ(instance->GetSeedData(0)[1], ThirdLibraryDraw(1));
    EXPECT_EQ(instance->GetPositionData(0)[1].y, LibraryFraction(ThirdLibraryDraw(1)));
    EXPECT_TRUE(Dirty::IsDirty());
}

TEST_F(ParticleTest, AFrameThatOwesMoreThanARingfulCountsInTheAccumulatorsOwnSteps)
{
    AddEmitter(2).SpawnRate.SetConstant(10.0f);
    Update(0.4f);
    // In float steps, 0.4 - 0.1 - 0.1 - 0.1 is still more than 0.1: four are due, not the three of exact arithmetic,
    // and almost nothing is left over.
    EXPECT_EQ(*instance->GetActiveSeed(0), 4u);
    EXPECT_EQ(Ring(), (Counts{0, 2}));
    EXPECT_EQ(instance->GetSeedData(0)[1], ThirdLibraryDraw(3));
    EXPECT_LT(*instance->GetSpawnerData(0), 1e-6f);
}

TEST_F(ParticleTest, AfterALongPauseTheLastRingfulOfTheOwedSpawnsShows)
{
    ParticleEmitter& emitter = AddEmitter(3);
    emitter.SpawnRate.SetConstant(100.0f);
    emitter.Lifetime.SetConstant(1e9f);
    Update(100'000.0f);

    // 1/100 as a float lies just below 0.01, so exactly ten million intervals fit into the 100,000 s. Spawn j goes to
    // slot (j - 1) % 3 with seed j - 1; after the first three, each one moves the oldest on by a slot.
    constexpr uint32_t Owed = 10'000'000;
    EXPECT_EQ(*instance->GetActiveSeed(0), Owed);
    EXPECT_EQ(Ring(), (Counts{(Owed - 3) % 3, 3}));
    for (uint32_t seed = Owed - 3; seed < Owed; ++seed) {
        const uint32_t slot = seed % 3;
        const uint32_t drawn = ThirdLibraryDraw(seed);
        const float u = LibraryFraction(drawn);
        EXPECT_EQ(instance->GetSeedData(0)[slot], drawn) << seed;
        EXPECT_EQ(instance->GetPositionData(0)[slot], Vector3(u, u, u)) << seed;
        EXPECT_EQ(instance->GetLifetimeData(0)[slot].age, 100'000.0f * (1.0f / 1e9f)) << seed;
    }
    EXPECT_GT(*instance->GetSpawnerData(0), 0.0f);
    EXPECT_LE(*instance->GetSpawnerData(0), 0.01f);

    // The next frame goes on from there as if every one had been made.
    Update(0.015f);
    EXPECT_EQ(*instance->GetActiveSeed(0), Owed + 1);
    EXPECT_EQ(instance->GetSeedData(0)[Owed % 3], ThirdLibraryDraw(Owed));
}

TEST_F(ParticleTest, AFullRingLosesItsOldestAndTheDeadLeaveInOrder)
{
    AddEmitter(4);
    Spawn(7);
    // Spawns 4 to 6 went over slots 0 to 2, which leaves spawn 3 in slot 3 as the oldest.
    EXPECT_EQ(Ring(), (Counts{3, 4}));

    ParticleLifetime* lifetimes = instance->GetLifetimeData(0);
    lifetimes[0].rate = lifetimes[2].rate = 1.0f;
    Update(1.0f);
    // Slots 0 and 2 are dead, but slot 3 is the oldest and alive, so nothing leaves. Once it dies,
    // slots 3 and 0 go together; slot 1 still lives and holds back the dead slot 2.
    EXPECT_EQ(Ring(), (Counts{3, 4}));
    lifetimes[3].rate = 1.0f;
    Update(1.0f);
    EXPECT_EQ(Ring(), (Counts{1, 2}));
}

TEST_F(ParticleTest, ParticlesMoveAndChangeWithTheirAgeFromTheUpdateOfTheirBirth)
{
    ParticleEmitter& emitter = AddEmitter(4);
    emitter.SpawnRate.SetConstant(1.5f);
    emitter.Lifetime.SetConstant(4.0f);
    emitter.StartPosition.SetConstant({1.0f, 1.0f, 1.0f});
    emitter.Velocity.SetConstant({2.0f, 0.0f, 0.0f});
    emitter.SecondVelocity.SetKeyed({{1.0f, {0.0f, 16.0f, 0.0f}}, {0.0f, {}}});
    emitter.Color.SetKeyed({{1.0f, {1.0f, 0.0f, 0.0f}}, {0.0f, {0.0f, 0.0f, 1.0f}}});
    emitter.Alpha.SetKeyed({{1.0f, 0.0f}, {0.0f, 0.5f}});
    emitter.Scale.SetKeyed({{1.0f, {4.0f, 8.0f, 12.0f}}, {0.0f, {}}});
    // One interval of 1 / 1.5 s fits into the second, so one particle is born. It ages by the
    // whole second, a quarter of its life, and keyed values lie a quarter of the way from the key
    // at 0 to the one at 1: the second velocity is 4, so y = 1 + 4 = 5.
    Update(1.0f);

    ASSERT_EQ(Render(), Counts{1});
    EXPECT_EQ(system->transforms[0], (Matrix4{{1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 3, 5, 1, 1}}));
    EXPECT_EQ(system->colors[0], Vector4(0.25f, 0.0f, 0.75f, 0.375f));
    EXPECT_EQ(system->GetChoice("GlobalColorEnabler"_id), Choice::First);
    EXPECT_EQ(system->GetChoice("TextureColorEnabler"_id), Choice::First);
}

TEST_F(ParticleTest, BatchesGoOldestFirstAroundTheRing)
{
    AddEmitter(120).Alpha.SetRandom(0.0f, 1.0f);
    Spawn(230);
    // The oldest is spawn 110 in slot 110, so the first batch runs past the end of the ring after
    // ten particles and goes on at slot 0 without being split.
    ASSERT_EQ(Render(), (Counts{50, 50, 20}));
    ASSERT_EQ(system->transforms.size(), 120u);
    for (unsigned i = 0; i < 120; ++i) {
        const float u = LibraryFraction(ThirdLibraryDraw(110 + i));
        EXPECT_EQ(system->transforms[i].GetTranslation(), Vector3(u, u, u)) << i;
        EXPECT_EQ(system->colors[i].w, u) << i;
    }
}

TEST_F(ParticleTest, WhatIsConstantGoesIntoTheMaterialOnce)
{
    ParticleEmitter& emitter = AddEmitter(4);
    emitter.Alpha.SetConstant(0.5f);
    emitter.Scale.SetConstant({2.0f, 3.0f, 4.0f});
    emitter.TextureMode = 2;
    emitter.SetTexture(new Texture);
    instance->Position = Vector3(1.0f, 0.0f, 0.0f);
    device.view = Matrix4::FromScale({2.0f, 2.0f, 2.0f});
    device.projection = Matrix4::FromTranslation({0.0f, 5.0f, 0.0f});
    Spawn(1);

    ASSERT_EQ(Render(), Counts{1});
    EXPECT_EQ(system->transforms[0][5], 3.0f);
    EXPECT_TRUE(system->colors.empty());
    EXPECT_EQ(system->Get<MaterialBlock_FragmentGlobalVariable<Vector4>>("GlobalColor"_id), Vector4(1, 1, 1, 0.5f));
    // The view doubles the position to (2, 0, 0) before the projection adds 5; in the other order
    // y would be 10.
    EXPECT_EQ(system->Get<MaterialBlock_VertexGlobalVariable<Matrix4>>("LocalToView"_id).GetTranslation(),
              Vector3(2.0f, 5.0f, 0.0f));
    EXPECT_EQ(system->GetChoice("GlobalColorEnabler"_id), Choice::Second);
    EXPECT_EQ(system->GetChoice("TextureColorEnabler"_id), Choice::Second);
    EXPECT_EQ(system->material->GetTexture("Texture"_id), emitter.GetTexture().Get());
}

TEST_F(ParticleTest, NothingIsDrawnWithoutRoomForABatchOrAMaterial)
{
    AddEmitter(100);
    Spawn(100);
    device.uniforms = 1000;
    // Raises the batch size but not the scratch space, which still has room for 50, so nothing may
    // be drawn. StaticInit brings the two into step, and the 100 particles then fit into one
    // batch.
    ParticleSystem::SetParticlesPerDraw(device);
    EXPECT_EQ(Render(), Counts{});
    ParticleSystem::StaticInit(device);
    EXPECT_EQ(Render(), Counts{100});
    ParticleSystem::StaticShutdown();
    EXPECT_EQ(Render(), Counts{});

    ParticleSystem::StaticInit(device);
    ParticleSystem::s_spriteMaterial.Reset();
    // Setting the system again drops the 100 old particles. It happens while there is no material,
    // yet drawing works after the next StaticInit, without another SetSystem.
    instance->SetSystem(system);
    Spawn(1);
    EXPECT_EQ(Render(), Counts{});
    ParticleSystem::StaticInit(device);
    EXPECT_EQ(Render(), Counts{1});
}

TEST_F(ParticleTest, AnEmitterHasABlockOfItsOwnInEachOfItsPlaces)
{
    ParticleEmitter& emitter = AddEmitter(4);
    system->AddEmitter(&emitter);
    Spawn(1, 0);
    Spawn(3, 1);
    EXPECT_EQ(Render(), (Counts{1, 3}));

    const Ref<ParticleEmitter> large = new ParticleEmitter;
    large->MaxSpawnCount = 1000;
    const Ref<ParticleSystem> other = new ParticleSystem;
    other->AddEmitter(large);
    // Here the same emitter lies behind 1000 slots of another one. The first system's instance
    // must still find its own blocks, so it can't go by a single place kept for the emitter.
    other->AddEmitter(&emitter);
    EXPECT_EQ(Ring(0), (Counts{0, 1}));
    EXPECT_EQ(Ring(1), (Counts{0, 3}));
}

TEST_F(ParticleTest, ChangedEmittersStartTheParticlesAfresh)
{
    ParticleEmitter& first = AddEmitter(2);
    Spawn(1);
    ParticleEmitter& second = AddEmitter(6);
    Update();
    EXPECT_EQ(Render(), Counts{});
    Spawn(2, 0);
    Spawn(11, 1);
    EXPECT_EQ(Render(), (Counts{2, 6}));

    // The same total size, and nobody is told.
    first.MaxSpawnCount = 6;
    second.MaxSpawnCount = 2;
    EXPECT_EQ(Render(), Counts{});
    Spawn(1, 1);
    EXPECT_EQ(Ring(0), (Counts{0, 0}));
    EXPECT_EQ(Ring(1), (Counts{0, 1}));

    const auto copy = zandel_cast<ParticleSystemInstance>(instance->Clone());
    copy->Update(device, 0.0f);
    EXPECT_EQ(*copy->GetSpawnCount(1), 0u);

    // So many slots can't be provided; the instance is left without data, and Spawn does nothing.
    first.MaxSpawnCount = 0xFFFFFFFF;
    Spawn(1);
    EXPECT_EQ(instance->GetSpawnCount(0), nullptr);
}

TEST_F(ParticleTest, DegenerateEmittersNeitherHangNorClog)
{
    AddEmitter(0).SpawnRate.SetConstant(100.0f);
    // An infinite rate makes the interval 0, and at 1e30 it is too small to change a float of 1.0,
    // so subtracting it step by step would never end. Both stop after one ringful of 5, and the
    // rest of the owed time is dropped.
    AddEmitter(5).SpawnRate.SetConstant(INFINITY);
    AddEmitter(5).SpawnRate.SetConstant(1e30f);
    AddEmitter(5).Lifetime.SetConstant(0.0f);
    Update(1.0f);
    instance->Spawn(3);
    // A particle with no lifetime has to go even in an update in which no time passes.
    Update(0.0f);

    EXPECT_EQ(Render(), (Counts{5, 5}));
    EXPECT_EQ(*instance->GetActiveSeed(2), 5u);
    EXPECT_EQ(*instance->GetSpawnerData(2), 0.0f);
}

TEST_F(ParticleTest, ASteadyFrameAllocatesNothing)
{
    AddEmitter(200).SpawnRate.SetConstant(700.0f);
    ParticleEmitter& colorful = AddEmitter(200);
    colorful.SpawnRate.SetConstant(900.0f);
    colorful.Lifetime.SetRandom(0.1f, 0.4f);
    colorful.Alpha.SetKeyed({{1.0f, 0.0f}, {0.0f, 1.0f}});
    Spawn(200, 0);
    Spawn(200, 1);
    Render();

    const AllocationCounter allocations;
    // Both rings were full when drawn above, so the recorder's vectors have their largest size,
    // which clear keeps. The instance is drawn directly, because the helper returns a copy of the
    // counts and would allocate.
    for (int frame = 0; frame < 20; ++frame) {
        system->Forget();
        Update(0.05f);
        instance->Render(device);
    }
    EXPECT_EQ(allocations.GetCount(), 0u);
    // The first emitter's 200 particles make four batches, so a fifth shows that the second one
    // was drawn too.
    EXPECT_GT(system->counts.size(), 4u);
}

} // namespace
} // namespace lumora::test
