// Handing the live particles to the back-end in batches.

#include <lumora/render/particles/ParticleSystemInstance.h>

#include <lumora/material/blocks/VariableBlocks.h>
#include <lumora/render/device/GraphicsDevice.h>

#include <algorithm>

namespace lumora::zandel {

namespace {

/// Points the material at the batch in the staging area, or at the one colour of all its particles.
void SetBatchValues(MaterialProperty& material, const ParticleEmitter& emitter, unsigned int count)
{
    if (emitter.HasConstantColor()) {
        material.SetGlobal(material.FindSlot<MaterialBlock_FragmentGlobalVariable<Vector4>>("GlobalColor"_id),
                           Vector4(emitter.Color.Constant, emitter.Alpha.Constant));
    } else {
        material.SetArray(material.FindSlot<MaterialBlock_ArrayGlobalVariable<Vector4>>("ParticleColors"_id),
                          ParticleSystem::GetColorScratchSpace(), count);
    }
    // Only the first entries are passed, the part that StageBatch has just filled.
    material.SetArray(material.FindSlot<MaterialBlock_ArrayGlobalVariable<Matrix4>>("ParticleTransforms"_id),
                      ParticleSystem::GetTransformScratchSpace(), count);
}

} // namespace

void ParticleSystemInstance::InternalRender(GraphicsDevice& device)
{
    for (unsigned int emitter = 0; emitter < m_layouts.GetCount(); ++emitter)
        RenderEmitter(device, emitter);
}

void ParticleSystemInstance::RenderEmitter(GraphicsDevice& device, unsigned int emitter)
{
    // The emitter is checked again because it may have changed since the last update. It is then
    // left undrawn until InternalUpdate has laid its data out anew.
    if (emitter >= m_layouts.GetCount() || !MatchesEmitter(emitter))
        return;

    // An instance that started before `StaticInit` has yet to get the material.
    MaterialProperty& material = m_materials[emitter];
    if (!material.GetMaterial() && ParticleSystem::s_spriteMaterial)
        GetEmitter(emitter).InitializeMaterialInstance(material);
    if (!material.GetMaterial() || !ParticleSystem::HasScratchSpace())
        return;

    // The particles are stored in the node's space; this one matrix takes them through world, view
    // and projection.
    const Matrix4 worldView = Matrix4Multiply(GetWorldMatrix(), device.GetViewMatrix());
    material.SetGlobal(material.FindSlot<MaterialBlock_VertexGlobalVariable<Matrix4>>("LocalToView"_id),
                       Matrix4Multiply(worldView, device.GetProjectionMatrix()));

    const unsigned int liveCount = *GetSpawnCount(emitter);
    // With 250 live particles and a limit of 100 to a draw, the batches hold 100, 100 and 50. All
    // batches reuse the same staging area, so each has to be staged, set on the material and drawn
    // before the next is begun.
    for (unsigned int drawn = 0; drawn < liveCount;) {
        const unsigned int count = std::min(liveCount - drawn, ParticleSystem::s_particlesPerDraw);
        StageBatch(emitter, drawn, count);
        SetBatchValues(material, GetEmitter(emitter), count);
        m_system->RenderBatch(device, emitter, &material, count);
        drawn += count;
    }
}

/// Copies `count` particles, after the `skipped` oldest, into the staging area.
void ParticleSystemInstance::StageBatch(unsigned int emitter, unsigned int skipped, unsigned int count)
{
    const unsigned int slotCount = m_layouts[emitter].slotCount;
    // The batch may run over the end of the ring. With 10 slots, the oldest at 7, 2 skipped and a
    // count of 4, it begins at slot 9: one particle comes from there and three from slot 0
    // onwards, placed behind it.
    const unsigned int first = (*GetActiveOffset(emitter) + skipped) % slotCount;
    const unsigned int beforeWrap = std::min(count, slotCount - first);

    Matrix4* transforms = ParticleSystem::GetTransformScratchSpace();
    Vector4* colors = ParticleSystem::GetColorScratchSpace();
    PopulateDrawData(transforms, colors, emitter, first, beforeWrap);
    if (beforeWrap < count)
        PopulateDrawData(transforms + beforeWrap, colors + beforeWrap, emitter, 0, count - beforeWrap);
}

void ParticleSystemInstance::PopulateDrawData(Matrix4* transforms, Vector4* colors, unsigned int emitter,
                                              unsigned int first, unsigned int count)
{
    // An emitter without a colour array has nothing to copy, and the staged colours stay as they
    // were.
    if (m_layouts[emitter].Has(InstanceDataType::Colors))
        CopyColorData(colors, emitter, first, count);
    CopyTransformData(transforms, emitter, first, count);
}

void ParticleSystemInstance::CopyColorData(Vector4* colors, unsigned int emitter, unsigned int first,
                                           unsigned int count)
{
    std::copy_n(GetColorData(emitter) + first, count, colors);
}

void ParticleSystemInstance::CopyTransformData(Matrix4* transforms, unsigned int emitter, unsigned int first,
                                               unsigned int count)
{
    const Vector3* positions = GetPositionData(emitter) + first;
    // Without a scale array, all particles share the scale evaluated at age 0 with seed 0.
    const Vector3* scales = m_layouts[emitter].Has(InstanceDataType::Scales) ? GetScaleData(emitter) + first : nullptr;
    const Vector3 commonScale = GetEmitter(emitter).Scale.Evaluate(0.0f, 0);

    for (unsigned int i = 0; i < count; ++i) {
        transforms[i] = Matrix4::FromScale(scales ? scales[i] : commonScale);
        // The translation is set after the scale and not multiplied by it, so the scale changes a
        // particle's size but not its place.
        transforms[i].SetTranslation(positions[i]);
    }
}

} // namespace lumora::zandel
