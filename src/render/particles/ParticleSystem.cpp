/*
 * Lays out the instance data of a system's emitters in one block and manages what all systems
 * share: the sprite material, the batch size and a scratch buffer. StaticInit has to go in order,
 * as the device's limit gives the batch size, which in turn sizes both the graph's arrays and the
 * buffer.
 */
#include <lumora/render/particles/ParticleSystem.h>

#include "render/particles/ParticleMaterial.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/material/graph/Material.h>
#include <lumora/render/device/GraphicsDevice.h>

namespace lumora::zandel {

namespace {

// With 4x4 float matrices a particle takes 64 + 16 = 80 bytes, or 5 uniform vectors.
constexpr unsigned int BytesPerParticle = sizeof(Matrix4) + sizeof(Vector4);
constexpr unsigned int UniformsPerParticle = BytesPerParticle / sizeof(Vector4);
/// What the rest of the material needs.
constexpr unsigned int ReservedUniforms = 5;

unsigned int GetBatchBytes()
{
    return SaturateCast<unsigned int>(static_cast<double>(ParticleSystem::s_particlesPerDraw) * BytesPerParticle);
}

} // namespace

Ref<Material> ParticleSystem::s_spriteMaterial;
unsigned int ParticleSystem::s_particlesPerDraw = 0;
Binary ParticleSystem::s_scratchSpace;

bool ParticleSystem::AddEmitter(Ref<ParticleEmitter> emitter)
{
    if (!emitter || !m_emitters.Add(std::move(emitter)))
        return false;

    LayOutInstanceData();
    return true;
}

// Each emitter starts where the one before it ends: sizes of 100, 60 and 40 give bases of 0, 100
// and 160.
void ParticleSystem::LayOutInstanceData()
{
    double base = 0.0;
    for (const Ref<ParticleEmitter>& emitter : m_emitters) {
        emitter->CalcInstanceDataSize();
        emitter->SetInstanceDataBase(SaturateCast<unsigned int>(base));
        base += emitter->GetInstanceDataSize();
    }
}

unsigned int ParticleSystem::GetInstanceDataSize() const
{
    double size = 0.0;
    for (const Ref<ParticleEmitter>& emitter : m_emitters)
        size += emitter->GetInstanceDataSize();
    return SaturateCast<unsigned int>(size);
}

bool ParticleSystem::StaticInit(GraphicsDevice& device)
{
    if (SetParticlesPerDraw(device) == 0) {
        Trace(TraceLevel::Error, "Can't initialize particle system.\n");
        return false;
    }

    s_spriteMaterial = ClassFactory::Instance()->Create<Material>(Material::s_ClassNameHash);
    if (!s_spriteMaterial)
        return false;

    BuildParticleGraph(*s_spriteMaterial, s_particlesPerDraw);
    return s_spriteMaterial->Init() && s_scratchSpace.Resize(GetBatchBytes());
}

void ParticleSystem::StaticShutdown()
{
    s_scratchSpace.Clear();
}

unsigned int ParticleSystem::SetParticlesPerDraw(GraphicsDevice& device)
{
    const unsigned int uniforms = device.GetMaxVertexUniformVectors();
    // With 254 vectors, (254 - 5) / 5 gives 49 particles. The comparison keeps the unsigned
    // subtraction from wrapping, and a result of 0 makes StaticInit fail.
    s_particlesPerDraw = uniforms > ReservedUniforms ? (uniforms - ReservedUniforms) / UniformsPerParticle : 0;
    return s_particlesPerDraw;
}

bool ParticleSystem::HasScratchSpace()
{
    // A batch size of 0 needs 0 bytes, which any buffer would satisfy, so it is tested separately.
    return s_particlesPerDraw != 0 && s_scratchSpace.GetSize() >= GetBatchBytes();
}

Matrix4* ParticleSystem::GetTransformScratchSpace()
{
    return HasScratchSpace() ? reinterpret_cast<Matrix4*>(s_scratchSpace.GetWritableData()) : nullptr;
}

// The colors follow the matrices of a full batch, however few particles are drawn: for 49 they
// start at matrix 49.
Vector4* ParticleSystem::GetColorScratchSpace()
{
    Matrix4* transforms = GetTransformScratchSpace();
    return transforms ? reinterpret_cast<Vector4*>(transforms + s_particlesPerDraw) : nullptr;
}

} // namespace lumora::zandel
