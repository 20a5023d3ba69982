#pragma once

#include <lumora/render/particles/ParticleSystem.h>
#include <lumora/render/sprites/RenderableNode.h>

namespace lumora::zandel {

/// The node that runs a `ParticleSystem`: each update spawns, ages and moves the particles, in the node's own space.
///
/// They are drawn by `Render`, not from the draw lists, so the host has to call that on this node. The particles of an
/// emitter live in a ring of slots, oldest first, and all rings in one buffer. A steady frame allocates nothing; an
/// update costs by the slot, live or not. Changing the emitters' number or layout starts the particles afresh.
class ZANDEL_API ParticleSystemInstance : public RenderableNode {
    ZANDEL_REFLECT(ParticleSystemInstance, RenderableNode)

public:
    ParticleSystemInstance();
    /// Runs the same system, from the start.
    ParticleSystemInstance(const ParticleSystemInstance& other);
    ~ParticleSystemInstance() override;

    void Emit(MemoryTracer* tracer) override;

    const Ref<ParticleSystem>& GetSystem() const { return m_system; }
    /// Drops all particles, also when the system stays the same.
    void SetSystem(const Ref<ParticleSystem>& system);
    /// Makes empty rings; the first update does it unasked. False without a system or without memory.
    bool Initialize();

    // The parts of an emitter's block; null until the instance is initialised.

    RealFloat* GetSpawnerData(unsigned int emitter);
    uint32_t* GetActiveOffset(unsigned int emitter);
    uint32_t* GetActiveSeed(unsigned int emitter);
    uint32_t* GetSpawnCount(unsigned int emitter);
    ParticleLifetime* GetLifetimeData(unsigned int emitter);
    uint32_t* GetSeedData(unsigned int emitter);
    Vector3* GetPositionData(unsigned int emitter);
    /// These two mean something only if the emitter `HasInstanceData` of their type.
    Vector4* GetColorData(unsigned int emitter);
    Vector3* GetScaleData(unsigned int emitter);
    Matrix4* GetTransformData(unsigned int emitter);

    // The steps of an update, in their order

    void UpdateSpawners(const RealFloat& elapsed);
    void Spawn(unsigned int emitter);
    /// A particle that dies before an older one is retired together with that one.
    void UpdateLifetime(const RealFloat& elapsed);
    /// Ages `count` records, and answers how many at their start are dead.
    static unsigned int UpdateLifetimeData(ParticleLifetime* records, unsigned int count, const RealFloat& elapsed);
    /// Retires the `count` oldest particles.
    void AdvanceActiveOffset(unsigned int emitter, unsigned int count);
    void UpdatePositions(const RealFloat& elapsed);
    void UpdateColors(const RealFloat& elapsed);
    void UpdateAlpha(const RealFloat& elapsed);
    void UpdateScale(const RealFloat& elapsed);

    // The steps of drawing

    /// Hands the live particles, batch by batch, to the system's `RenderBatch`.
    void RenderEmitter(GraphicsDevice& device, unsigned int emitter);
    /// These write what the material needs of `count` slots from `first` on; they do not wrap.
    void PopulateDrawData(Matrix4* transforms, Vector4* colors, unsigned int emitter, unsigned int first,
                          unsigned int count);
    void CopyTransformData(Matrix4* transforms, unsigned int emitter, unsigned int first, unsigned int count);
    void CopyColorData(Vector4* colors, unsigned int emitter, unsigned int first, unsigned int count);

protected:
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;
    void InternalRender(GraphicsDevice& device) override;

private:
    /// An emitter's block as it was made. The emitter itself cannot be asked: it may have changed since, and may have
    /// another place in another system.
    struct BlockLayout {
        BlockLayout() = default;
        BlockLayout(const ParticleEmitter& emitter, unsigned int base);

        bool Has(InstanceDataType::Enum type) const { return offsets[type] != 0; }
        bool operator==(const BlockLayout&) const = default;

        unsigned int base = 0;
        unsigned int slotCount = 0;
        /// From `base`.
        unsigned int offsets[InstanceDataType::Count] = {};
    };

    const ParticleEmitter& GetEmitter(unsigned int emitter) const { return *m_system->GetEmitters()[emitter]; }
    /// Whether the data is still what the system's emitters, or one of them, describe.
    bool MatchesSystem() const;
    bool MatchesEmitter(unsigned int emitter) const;
    void DropParticles();

    template <class T>
    T* GetData(unsigned int emitter, InstanceDataType::Enum type);
    template <class T, class Store>
    void EvaluateSlots(unsigned int emitter, const ParticleGenerator<T>& generator, Store store);
    void SpawnDue(unsigned int emitter, RealFloat& accumulator, float interval);
    /// Counts spawns into the seed and the ring without making their particles, which later spawns replace.
    void SkipSpawns(unsigned int emitter, uint64_t count);
    void StageBatch(unsigned int emitter, unsigned int skipped, unsigned int count);

    Ref<ParticleSystem> m_system;
    Binary m_instanceData;
    /// Both have one entry for each emitter once the instance is initialised.
    List<MaterialProperty> m_materials;
    List<BlockLayout> m_layouts;
};

} // namespace lumora::zandel
