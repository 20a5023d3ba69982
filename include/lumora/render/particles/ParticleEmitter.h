#pragma once

#include <lumora/foundation/core/Ref.h>
#include <lumora/render/particles/ParticleGenerator.h>
#include <lumora/scene/properties/PrimitiveProperty.h>

namespace lumora::zandel {

class MaterialProperty;
class Texture;

/// What an emitter's block in the data of a `ParticleSystemInstance` holds: four counters, then arrays with one element
/// for each slot.
struct InstanceDataType {
    enum Enum : uint32_t {
        SpawnAccumulator,
        /// The slot of the oldest live particle.
        ActiveOffset,
        /// The counter from which the next particle is seeded.
        ActiveSeed,
        /// The number of live particles.
        SpawnCount,
        Lifetimes,
        Seeds,
        Positions,
        /// These two are absent when all particles share one value.
        Colors,
        Scales,
        /// Room that the engine leaves alone.
        Transforms,
    };
    static constexpr uint32_t Count = 10;
};

/// A particle is dead once `age` has reached 1. `rate` is the reciprocal of its lifetime.
struct ParticleLifetime {
    RealFloat age;
    RealFloat rate;
};

/// Any other value leaves the material's choice as it is.
struct ParticleTextureMode {
    enum Enum : int32_t { Untextured = 0, Textured = 1, TexturedAlternate = 2 };
};

/// Describes one stream of particles. The host makes it through the class factory, fills its members and adds it to a
/// `ParticleSystem`; it is not saved, and holds no particles itself. Render thread only.
///
/// A new emitter shows nothing: it needs `MaxSpawnCount`, `SpawnRate`, `Lifetime`, `Alpha` and `Scale` at least.
class ZANDEL_API ParticleEmitter : public Referenced {
public:
    static constexpr uint32_t s_ClassNameHash = "ParticleEmitter"_id;

    ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() override;

    unsigned int GetMaxSpawnCount() const { return MaxSpawnCount; }
    const Ref<Texture>& GetTexture() const { return m_texture; }
    /// Takes effect in instances that have yet to start.
    void SetTexture(const Ref<Texture>& texture);

    /// Whether all particles share one colour and opacity, or one size.
    bool HasConstantColor() const;
    bool HasConstantScale() const { return Scale.GetKind() == ParticleGeneratorKind::Constant; }

    /// Lays the block out for the present `MaxSpawnCount` and generator kinds. The size saturates.
    void CalcInstanceDataSize();
    unsigned int GetInstanceDataSize() const { return m_dataSize; }
    /// Where the block starts in an instance's data. The system sets it.
    void SetInstanceDataBase(unsigned int base) { m_dataBase = base; }
    unsigned int GetInstanceDataOffset(InstanceDataType::Enum type) const { return m_dataOffsets[type] + m_dataBase; }
    /// False for what is absent, and for the accumulator, with which the block starts.
    bool HasInstanceData(InstanceDataType::Enum type) const { return m_dataOffsets[type] != 0; }

    /// Binds the particle material, and sets its switches and its texture for this emitter.
    void InitializeMaterialInstance(MaterialProperty& material) const;

    /// The three settings are carried for the back-end.
    PrimitiveProperty<int> Setting0;
    PrimitiveProperty<int> TextureMode;
    ExtendedProperty<unsigned int> Setting1;
    ExtendedProperty<unsigned int> Setting2;
    /// Births per second, and seconds of life.
    ParticleGenerator<RealFloat> SpawnRate;
    ParticleGenerator<RealFloat> Lifetime;
    /// The number of slots. When all are taken, a birth replaces the oldest particle.
    ExtendedProperty<unsigned int> MaxSpawnCount;
    /// Starts out as a random point between the origin and (1, 1, 1).
    ParticleGenerator<Vector3> StartPosition;
    /// Particles move by the sum of the two.
    ParticleGenerator<Vector3> Velocity;
    ParticleGenerator<Vector3> SecondVelocity;
    /// Red, green and blue; starts out white.
    ParticleGenerator<Vector3> Color;
    ParticleGenerator<RealFloat> Alpha;
    ParticleGenerator<Vector3> Scale;

private:
    unsigned int m_dataBase = 0;
    unsigned int m_dataOffsets[InstanceDataType::Count] = {};
    unsigned int m_dataSize = 0;
    Ref<Texture> m_texture;
};

} // namespace lumora::zandel
