#pragma once

#include <lumora/foundation/core/Binary.h>
#include <lumora/foundation/core/List.h>
#include <lumora/foundation/math/Matrix.h>
#include <lumora/render/particles/ParticleEmitter.h>

namespace lumora::zandel {

class GraphicsDevice;
class Material;

/// The emitters that make up one effect. Any number of `ParticleSystemInstance` nodes may run it.
///
///     const auto system = ClassFactory::Instance()->Create<ParticleSystem>(ParticleSystem::s_ClassNameHash);
///     system->AddEmitter(sparks);
///     instance->SetSystem(system);
///
/// Make it through the class factory: this class draws nothing, and a back-end registers one that does. All particles
/// share one material and one staging area, which `StaticInit` makes. Render thread only.
class ZANDEL_API ParticleSystem : public Referenced {
public:
    static constexpr uint32_t s_ClassNameHash = "ParticleSystem"_id;

    /// Draws `count` particles of one emitter: a quad for each, whose vertices supply "Position_vtx", "UV_vtx" and, as
    /// "ParticleIndex_vtx", the quad's number in the batch. The arrays in `material` are only valid during the call.
    virtual void RenderBatch(GraphicsDevice& /*device*/, unsigned int /*emitter*/, MaterialProperty* /*material*/,
                             unsigned int /*count*/)
    {
    }

    /// Puts the emitter's block behind those of the others. False for null.
    bool AddEmitter(Ref<ParticleEmitter> emitter);
    const List<Ref<ParticleEmitter>>& GetEmitters() const { return m_emitters; }
    /// Lays the emitters' blocks out anew, one after another, as an instance does when it starts.
    void LayOutInstanceData();
    /// Saturates.
    unsigned int GetInstanceDataSize() const;

    /// The host or the back-end calls this for each new device; no particles are drawn before. False when the device
    /// has fewer than 10 uniform vectors.
    static bool StaticInit(GraphicsDevice& device);
    /// Frees the staging area. No particles are drawn until the next `StaticInit`.
    static void StaticShutdown();
    /// Sets the batch size to what the device's uniform vectors hold, and answers it.
    static unsigned int SetParticlesPerDraw(GraphicsDevice& device);

    /// Whether the staging area holds a whole batch. Its two arrays are null while it does not.
    static bool HasScratchSpace();
    static Matrix4* GetTransformScratchSpace();
    static Vector4* GetColorScratchSpace();

    static Ref<Material> s_spriteMaterial;
    static unsigned int s_particlesPerDraw;
    static Binary s_scratchSpace;

private:
    List<Ref<ParticleEmitter>> m_emitters;
};

} // namespace lumora::zandel
