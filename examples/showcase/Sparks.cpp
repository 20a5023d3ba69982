/*
 * Surrounds the knot with sparks from six emitters, which share one painted texture and one
 * particle system. Each emitter is turned a sixth further round the circle than the one before.
 */
#include "Showcase.h"

#include <lumora/render/particles/ParticleSystemInstance.h>

#include <cmath>

namespace showcase {
namespace {

/// One random number picks all of a particle's values, so an emitter's sparks lie along one curve. Several make a
/// cloud.
Ref<ParticleEmitter> MakeEmitter(const Ref<Texture>& texture, float turns)
{
    // A vector of the given length, pointing `ahead` turns beyond the emitter's own direction.
    const auto outwards = [turns](float ahead, float length) {
        return Vector3(std::cos((turns + ahead) * Turn), std::sin((turns + ahead) * Turn), 0) * length;
    };

    const Ref<ParticleEmitter> emitter = Make<ParticleEmitter>();
    emitter->SetTexture(texture);
    emitter->TextureMode = ParticleTextureMode::Textured;
    emitter->MaxSpawnCount = 32;
    emitter->SpawnRate.SetConstant(6.0f + 2 * turns);
    emitter->Lifetime.SetRandom(1.5f, 3.0f);
    // The sparks start 135 to 150 from the centre, spread over 0.17 turns. That is just over a
    // sixth, so six emitters close the ring.
    emitter->StartPosition.SetRandom(outwards(0, 135), outwards(0.17f, 150));
    emitter->Velocity.SetRandom(outwards(0.05f, 40), outwards(0.35f, 22));
    emitter->Color.SetRandom({1, 0.6f, 0.8f}, {0.5f, 0.95f, 1});
    // Alpha is 0 at both ends and 1 at 0.25, so a spark neither pops up nor vanishes abruptly.
    emitter->Alpha.SetKeyed({{1.0f, 0.0f}, {0.25f, 1.0f}, {0.0f, 0.0f}});
    emitter->Scale.SetRandom({6, 6, 1}, {15, 15, 1});
    return emitter;
}

} // namespace

void AddSparks(Timeline& screen)
{
    constexpr int EmitterCount = 6;
    const Ref<Texture> texture =
        Paint(32, 32, [](Vector2 at) { return WithAlpha(Color::White, Glow(at - Vector2(0.5f, 0.5f), 0.2f)); });

    const Ref<ParticleSystem> system = Make<ParticleSystem>();
    for (int emitter = 0; emitter < EmitterCount; ++emitter)
        system->AddEmitter(MakeEmitter(texture, float(emitter) / EmitterCount));

    const Ref<ParticleSystemInstance> sparks = Make<ParticleSystemInstance>();
    sparks->SetSystem(system);
    AddInFront(screen, sparks, u"Sparks", {KnotCentre.x, KnotCentre.y, 0});
}

} // namespace showcase
