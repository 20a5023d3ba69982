/*
 * Sets up one source of particles: its default generators, the layout of its instance data and its
 * choices in the shared sprite material. Layout and material both rely on HasConstantColor, so an
 * emitter that stores no colors also draws with the global one. A change of spawn limit or
 * generator kind calls for a new layout.
 */
#include <lumora/render/particles/ParticleEmitter.h>

#include <lumora/foundation/math/Saturate.h>
#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/render/particles/ParticleSystem.h>

namespace lumora::zandel {

ParticleEmitter::ParticleEmitter()
{
    const Vector3 ones(1.0f, 1.0f, 1.0f);
    StartPosition.SetRandom(Vector3(), ones);
    Velocity.SetConstant(Vector3());
    // Color and alpha both start out constant, so a new emitter needs no color array.
    Color.SetConstant(ones);
    Alpha.SetConstant(0.0f);
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::SetTexture(const Ref<Texture>& texture)
{
    m_texture = texture;
}

bool ParticleEmitter::HasConstantColor() const
{
    // Both share one Vector4 per particle, so either of them varying calls for the array.
    return Color.GetKind() == ParticleGeneratorKind::Constant && Alpha.GetKind() == ParticleGeneratorKind::Constant;
}

// Places the arrays end to end: with 10 slots the seeds take 40 bytes, so the positions start 40
// bytes after them. The sums are made in double, so that a huge spawn count saturates and doesn't
// wrap around.
void ParticleEmitter::CalcInstanceDataSize()
{
    const double slots = GetMaxSpawnCount();
    m_dataSize = 0;
    const auto append = [this](InstanceDataType::Enum type, double bytes, bool present = true) {
        // An absent array gets offset 0, which is also where the spawn accumulator lies, so the
        // offset alone doesn't show absence.
        m_dataOffsets[type] = present ? m_dataSize : 0;
        if (present)
            m_dataSize = SaturateCast<unsigned int>(m_dataSize + bytes);
    };

    append(InstanceDataType::SpawnAccumulator, sizeof(RealFloat));
    append(InstanceDataType::ActiveOffset, sizeof(uint32_t));
    append(InstanceDataType::ActiveSeed, sizeof(uint32_t));
    append(InstanceDataType::SpawnCount, sizeof(uint32_t));
    append(InstanceDataType::Lifetimes, slots * sizeof(ParticleLifetime));
    append(InstanceDataType::Seeds, slots * sizeof(uint32_t));
    append(InstanceDataType::Positions, slots * sizeof(Vector3));
    append(InstanceDataType::Colors, slots * sizeof(Vector4), !HasConstantColor());
    append(InstanceDataType::Scales, slots * sizeof(Vector3), !HasConstantScale());
    append(InstanceDataType::Transforms, slots * sizeof(Matrix4));
}

void ParticleEmitter::InitializeMaterialInstance(MaterialProperty& material) const
{
    const auto choose = [&material](uint32_t name, Choice::Enum choice) {
        material.SetChoice(material.FindSlot<MaterialBlock_Chooser<Vector4>>(name), choice);
    };

    // Comes first, because the slots below are looked up by name in this material.
    material.SetMaterial(ParticleSystem::s_spriteMaterial);
    if (HasConstantColor())
        choose("GlobalColorEnabler"_id, Choice::Second);

    switch (TextureMode.GetValue()) {
    case ParticleTextureMode::Untextured:
        choose("TextureColorEnabler"_id, Choice::First);
        break;
    case ParticleTextureMode::Textured:
    case ParticleTextureMode::TexturedAlternate:
        choose("TextureColorEnabler"_id, Choice::Second);
        material.SetTexture("Texture"_id, m_texture);
        break;
    }
}

} // namespace lumora::zandel
