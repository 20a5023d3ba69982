// The life of particles: their data, birth, ageing and motion.

#include <lumora/render/particles/ParticleSystemInstance.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/content/Host.h>

#include <algorithm>
#include <cmath>

namespace lumora::zandel {

namespace {

constexpr float Birth = 0.0f;
constexpr float Death = 1.0f;
/// Up to this many owed spawns are counted step by step; each step is a float subtraction, far cheaper than a spawn.
/// It lies below 2^24 intervals, where a step could stop changing the accumulator.
constexpr double CountedSpawns = 0x1p20;
/// Below this, a double counts spawns exactly.
constexpr double CountableSpawns = 0x1p53;

} // namespace

// Offsets are kept relative to the spawn accumulator, which therefore sits at the base itself:
// with the accumulator at 64 and the positions at 96, the positions lie at base + 32.
ParticleSystemInstance::BlockLayout::BlockLayout(const ParticleEmitter& emitter, unsigned int base)
    : base(base), slotCount(emitter.GetMaxSpawnCount())
{
    const unsigned int start = emitter.GetInstanceDataOffset(InstanceDataType::SpawnAccumulator);
    for (uint32_t type = 0; type < InstanceDataType::Count; ++type)
        offsets[type] = emitter.GetInstanceDataOffset(InstanceDataType::Enum(type)) - start;
}

ParticleSystemInstance::ParticleSystemInstance() = default;

// Copies the system but no particles. An empty layout list does not match a system that has
// emitters, so the first InternalUpdate calls Initialize and the copy starts with particles of its
// own.
ParticleSystemInstance::ParticleSystemInstance(const ParticleSystemInstance& other)
    : RenderableNode(other), m_system(other.m_system)
{
}

ParticleSystemInstance::~ParticleSystemInstance() = default;

void ParticleSystemInstance::Emit(MemoryTracer* tracer)
{
    RenderableNode::Emit(tracer);
    tracer->EmitTag(ParticleSystemInstance::GetClassName(), TagType::ClassName);
}

void ParticleSystemInstance::SetSystem(const Ref<ParticleSystem>& system)
{
    m_system = system;
    DropParticles();
}

// The three containers go together. The loops over emitters are bounded by the number of layouts,
// so an instance without data does nothing until Initialize has filled them again.
void ParticleSystemInstance::DropParticles()
{
    m_instanceData.Clear();
    m_materials.RemoveAll();
    m_layouts.RemoveAll();
}

bool ParticleSystemInstance::Initialize()
{
    DropParticles();
    if (!m_system)
        return false;

    // The layout has to be worked out before the sizes and offsets below are read.
    m_system->LayOutInstanceData();
    const unsigned int count = m_system->GetEmitters().GetCount();
    if (!m_instanceData.Resize(m_system->GetInstanceDataSize()) || !m_materials.Resize(count) ||
        !m_layouts.Resize(count)) {
        DropParticles();
        return false;
    }

    // Zeros mean no time owed, no live particles and a ring that begins at slot 0. The slots need
    // defined values too, since EvaluateSlots also reads the ones that no particle has used yet.
    std::fill_n(m_instanceData.GetWritableData(), m_instanceData.GetSize(), 0);
    for (unsigned int emitter = 0, base = 0; emitter < count; ++emitter) {
        const ParticleEmitter& source = GetEmitter(emitter);
        m_layouts[emitter] = BlockLayout(source, base);
        source.InitializeMaterialInstance(m_materials[emitter]);
        base += source.GetInstanceDataSize();
    }
    return true;
}

// Notices an emitter whose layout changed while running. InternalUpdate then starts all emitters
// of the instance afresh, which loses the living particles.
bool ParticleSystemInstance::MatchesSystem() const
{
    if (!m_system || m_layouts.GetCount() != m_system->GetEmitters().GetCount())
        return false;

    for (unsigned int emitter = 0; emitter < m_layouts.GetCount(); ++emitter) {
        if (!MatchesEmitter(emitter))
            return false;
    }
    return true;
}

bool ParticleSystemInstance::MatchesEmitter(unsigned int emitter) const
{
    ParticleEmitter& source = *m_system->GetEmitters()[emitter];
    source.CalcInstanceDataSize();
    return m_layouts[emitter] == BlockLayout(source, m_layouts[emitter].base);
}

template <class T>
T* ParticleSystemInstance::GetData(unsigned int emitter, InstanceDataType::Enum type)
{
    // Answers null for an unknown emitter, but does not check that the emitter keeps an array of
    // this type; callers ask Has before they touch colours or scales. The pointer lasts until the
    // buffer is resized or cleared.
    if (emitter >= m_layouts.GetCount())
        return nullptr;

    const BlockLayout& layout = m_layouts[emitter];
    return reinterpret_cast<T*>(m_instanceData.GetWritableData() + layout.base + layout.offsets[type]);
}

RealFloat* ParticleSystemInstance::GetSpawnerData(unsigned int emitter)
{
    return GetData<RealFloat>(emitter, InstanceDataType::SpawnAccumulator);
}

// The slot of the oldest live particle, where the live range of the ring begins.
uint32_t* ParticleSystemInstance::GetActiveOffset(unsigned int emitter)
{
    return GetData<uint32_t>(emitter, InstanceDataType::ActiveOffset);
}

uint32_t* ParticleSystemInstance::GetActiveSeed(unsigned int emitter)
{
    return GetData<uint32_t>(emitter, InstanceDataType::ActiveSeed);
}

// The number of live particles, at most the slot count, and not a total of all spawns.
uint32_t* ParticleSystemInstance::GetSpawnCount(unsigned int emitter)
{
    return GetData<uint32_t>(emitter, InstanceDataType::SpawnCount);
}

ParticleLifetime* ParticleSystemInstance::GetLifetimeData(unsigned int emitter)
{
    return GetData<ParticleLifetime>(emitter, InstanceDataType::Lifetimes);
}

uint32_t* ParticleSystemInstance::GetSeedData(unsigned int emitter)
{
    return GetData<uint32_t>(emitter, InstanceDataType::Seeds);
}

Vector3* ParticleSystemInstance::GetPositionData(unsigned int emitter)
{
    return GetData<Vector3>(emitter, InstanceDataType::Positions);
}

Vector4* ParticleSystemInstance::GetColorData(unsigned int emitter)
{
    return GetData<Vector4>(emitter, InstanceDataType::Colors);
}

Vector3* ParticleSystemInstance::GetScaleData(unsigned int emitter)
{
    return GetData<Vector3>(emitter, InstanceDataType::Scales);
}

Matrix4* ParticleSystemInstance::GetTransformData(unsigned int emitter)
{
    return GetData<Matrix4>(emitter, InstanceDataType::Transforms);
}

void ParticleSystemInstance::InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                            bool synchronous)
{
    TransformNode::InternalUpdate(device, elapsed, frame, synchronous);
    if (!MatchesSystem() && !Initialize())
        return;

    // New particles are spawned before the ageing and moving, so they take part in this update
    // with the full elapsed time. Lifetimes come before the rest because velocity, colour, alpha
    // and scale are evaluated at the age that has just been advanced.
    UpdateSpawners(elapsed);
    UpdateLifetime(elapsed);
    UpdatePositions(elapsed);
    UpdateColors(elapsed);
    UpdateAlpha(elapsed);
    UpdateScale(elapsed);
    Dirty::SetDirty();
}

void ParticleSystemInstance::UpdateSpawners(const RealFloat& elapsed)
{
    for (unsigned int emitter = 0; emitter < m_layouts.GetCount(); ++emitter) {
        RealFloat& accumulator = *GetSpawnerData(emitter);
        accumulator += elapsed;

        const float rate = GetEmitter(emitter).SpawnRate.Evaluate(Birth, *GetActiveSeed(emitter));
        if (rate > 0.0f)
            SpawnDue(emitter, accumulator, 1.0f / rate);
    }
}

// The comparison with the interval is strict: with 0.5 accumulated and an interval of 0.25, one
// particle is spawned and 0.25 is left for the next update.
void ParticleSystemInstance::SpawnDue(unsigned int emitter, RealFloat& accumulator, float interval)
{
    const unsigned int slotCount = m_layouts[emitter].slotCount;
    const double owed = static_cast<double>(accumulator) / interval;
    // An infinite rate ends here as well, once time has accumulated. Its interval is 0, which
    // makes the quotient infinite, and that could neither be cast to an integer nor counted down
    // in the loop below.
    if (owed >= CountableSpawns) {
        // Too many are due to count; more than a ringful would only replace one another.
        for (unsigned int i = 0; i < slotCount; ++i)
            Spawn(emitter);
        accumulator = 0.0f;
        return;
    }

    // Counted in the accumulator's own steps, the spawns and what is left over are those of spawning one by one. After
    // a long pause that would take long, and there a float's steps are too coarse to mean more than the exact count.
    uint64_t due = 0;
    if (owed > CountedSpawns) {
        // Rounding up and taking one off keeps the strict comparison of the loop: 2000000.5 owed
        // gives 2000000 spawns, while exactly 2000000 gives 1999999 and leaves one interval over.
        due = static_cast<uint64_t>(std::ceil(owed) - 1);
        accumulator = static_cast<float>(static_cast<double>(accumulator) - static_cast<double>(due) * interval);
    } else {
        for (; accumulator > interval; accumulator -= interval)
            ++due;
    }

    // Each spawn past a ringful replaces the oldest particle, so only the last ringful can show: the ones before it are
    // only counted, and the work stays bounded.
    if (due > slotCount) {
        // With 100 slots and 250 due, 150 are skipped and 100 spawned. The skipping has to come
        // first, so that the spawned ones get the seeds and slots that they would have had.
        SkipSpawns(emitter, due - slotCount);
        due = slotCount;
    }
    for (; due > 0; --due)
        Spawn(emitter);
}

// Moves the ring as that many calls of Spawn would, but writes no slots; the caller must follow it
// with a full ring of spawns. With 100 slots, 30 live and the oldest at 10, 150 skipped spawns
// first fill 70 free slots, then the other 80 move the oldest to 90.
void ParticleSystemInstance::SkipSpawns(unsigned int emitter, uint64_t count)
{
    const unsigned int slotCount = m_layouts[emitter].slotCount;
    if (slotCount == 0)
        return;

    // The seed counter wraps as it would have, one spawn at a time.
    *GetActiveSeed(emitter) += static_cast<uint32_t>(count);
    uint32_t& liveCount = *GetSpawnCount(emitter);
    const uint64_t filling = std::min<uint64_t>(count, slotCount - liveCount);
    liveCount += static_cast<uint32_t>(filling);
    uint32_t& oldest = *GetActiveOffset(emitter);
    oldest = static_cast<uint32_t>((oldest + (count - filling) % slotCount) % slotCount);
}

void ParticleSystemInstance::Spawn(unsigned int emitter)
{
    if (emitter >= m_layouts.GetCount() || m_layouts[emitter].slotCount == 0)
        return;

    const ParticleEmitter& source = GetEmitter(emitter);
    const unsigned int slotCount = m_layouts[emitter].slotCount;
    uint32_t& oldest = *GetActiveOffset(emitter);
    uint32_t& liveCount = *GetSpawnCount(emitter);
    // The live particles are contiguous in the ring, so the next slot follows the last of them: of
    // 4 slots with the oldest at 3 and 2 live, it is slot 1. In a full ring this is the oldest
    // particle's own slot.
    const unsigned int slot = (oldest + liveCount) % slotCount;
    const uint32_t seed = ParticleRandom::Draw((*GetActiveSeed(emitter))++);

    // The seed is kept for the particle's whole life, since later updates evaluate the generators
    // with it and have to get the same random choices each time.
    GetSeedData(emitter)[slot] = seed;
    // A lifetime of 4 gives a rate of 0.25, so the age reaches 1 after 4 units of elapsed time.
    GetLifetimeData(emitter)[slot] = {Birth, 1.0f / source.Lifetime.Evaluate(Birth, seed)};
    GetPositionData(emitter)[slot] = source.StartPosition.Evaluate(Birth, seed);
    if (m_layouts[emitter].Has(InstanceDataType::Colors))
        GetColorData(emitter)[slot] = {source.Color.Evaluate(Birth, seed), source.Alpha.Evaluate(Birth, seed)};
    if (m_layouts[emitter].Has(InstanceDataType::Scales))
        GetScaleData(emitter)[slot] = source.Scale.Evaluate(Birth, seed);

    if (liveCount < slotCount)
        ++liveCount;
    else
        oldest = (oldest + 1) % slotCount;
}

void ParticleSystemInstance::UpdateLifetime(const RealFloat& elapsed)
{
    for (unsigned int emitter = 0; emitter < m_layouts.GetCount(); ++emitter) {
        ParticleLifetime* records = GetLifetimeData(emitter);
        const unsigned int oldest = *GetActiveOffset(emitter);
        const unsigned int liveCount = *GetSpawnCount(emitter);
        // The live range may run over the end of the ring and is aged in two parts. With 10 slots,
        // the oldest at 7 and 5 live, slots 7 to 9 come first and then 0 and 1.
        const unsigned int beforeWrap = std::min(liveCount, m_layouts[emitter].slotCount - oldest);

        const unsigned int dead = UpdateLifetimeData(records + oldest, beforeWrap, elapsed);
        const unsigned int deadAfterWrap = UpdateLifetimeData(records, liveCount - beforeWrap, elapsed);
        // Deaths after the wrap count only if everything before it is dead, because the live range
        // can only be shortened from its oldest end.
        AdvanceActiveOffset(emitter, dead == beforeWrap ? dead + deadAfterWrap : dead);
    }
}

// Answers only the dead at the front. A short-lived particle behind a living older one stays in
// the live range, its age growing past 1, until the older one is gone.
unsigned int ParticleSystemInstance::UpdateLifetimeData(ParticleLifetime* records, unsigned int count,
                                                        const RealFloat& elapsed)
{
    const float step = elapsed;
    for (unsigned int i = 0; i < count; ++i) {
        // A lifetime of 0 has an infinite rate, of which a step of 0 makes no number.
        const float age = records[i].age + step * records[i].rate;
        records[i].age = std::isnan(age) ? Death : age;
    }

    unsigned int dead = 0;
    while (dead < count && records[dead].age >= Death)
        ++dead;
    return dead;
}

void ParticleSystemInstance::AdvanceActiveOffset(unsigned int emitter, unsigned int count)
{
    uint32_t* liveCount = GetSpawnCount(emitter);
    // The clamp keeps the live count from wrapping below zero. Emitters without slots have no live
    // particles and leave below, before the division by the slot count.
    count = liveCount ? std::min(count, *liveCount) : 0;
    if (count == 0)
        return;

    uint32_t& oldest = *GetActiveOffset(emitter);
    oldest = (oldest + count) % m_layouts[emitter].slotCount;
    *liveCount -= count;
}

/// Calls `store(slot, value)` for every slot, live or not, unless the generator is of the kind `None`.
template <class T, class Store>
void ParticleSystemInstance::EvaluateSlots(unsigned int emitter, const ParticleGenerator<T>& generator, Store store)
{
    const ParticleLifetime* lifetimes = GetLifetimeData(emitter);
    const uint32_t* seeds = GetSeedData(emitter);
    const unsigned int slotCount = m_layouts[emitter].slotCount;
    // The kind of generator is settled once, outside the loop. Running over dead slots as well
    // spares the split at the wrap, and Spawn overwrites a slot before it is used again.
    generator.WithEvaluator([=](auto evaluate) {
        for (unsigned int slot = 0; slot < slotCount; ++slot)
            store(slot, evaluate(lifetimes[slot].age, seeds[slot]));
    });
}

void ParticleSystemInstance::UpdatePositions(const RealFloat& elapsed)
{
    for (unsigned int emitter = 0; emitter < m_layouts.GetCount(); ++emitter) {
        const auto move = [positions = GetPositionData(emitter), elapsed](unsigned int slot, const Vector3& velocity) {
            positions[slot] += velocity * elapsed;
        };
        EvaluateSlots(emitter, GetEmitter(emitter).SecondVelocity, move);
        EvaluateSlots(emitter, GetEmitter(emitter).Velocity, move);
    }
}

// Replaces all but the alpha, which has a generator of its own and is written by UpdateAlpha. A
// generator of the kind None leaves the value that Spawn stored.
void ParticleSystemInstance::UpdateColors(const RealFloat&)
{
    for (unsigned int emitter = 0; emitter < m_layouts.GetCount(); ++emitter) {
        const auto tint = [colors = GetColorData(emitter)](unsigned int slot, const Vector3& color) {
            colors[slot] = {color, colors[slot].w};
        };
        if (m_layouts[emitter].Has(InstanceDataType::Colors))
            EvaluateSlots(emitter, GetEmitter(emitter).Color, tint);
    }
}

void ParticleSystemInstance::UpdateAlpha(const RealFloat&)
{
    for (unsigned int emitter = 0; emitter < m_layouts.GetCount(); ++emitter) {
        const auto fade = [colors = GetColorData(emitter)](unsigned int slot, float alpha) { colors[slot].w = alpha; };
        if (m_layouts[emitter].Has(InstanceDataType::Colors))
            EvaluateSlots(emitter, GetEmitter(emitter).Alpha, fade);
    }
}

void ParticleSystemInstance::UpdateScale(const RealFloat&)
{
    for (unsigned int emitter = 0; emitter < m_layouts.GetCount(); ++emitter) {
        const auto resize = [scales = GetScaleData(emitter)](unsigned int slot, const Vector3& scale) {
            scales[slot] = scale;
        };
        if (m_layouts[emitter].Has(InstanceDataType::Scales))
            EvaluateSlots(emitter, GetEmitter(emitter).Scale, resize);
    }
}

} // namespace lumora::zandel
