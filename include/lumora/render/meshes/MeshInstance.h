#pragma once

#include <lumora/render/sprites/RenderableNode.h>

namespace lumora::zandel {

class MeshBase;

/// Which faces of a mesh a back-end leaves out, by their winding on the screen. Other values cull nothing.
struct CullMode {
    enum Enum : uint32_t {
        None = 0,
        Front = 1, ///< Sets `DrawParams::CullMode1`.
        Back = 2,  ///< Sets `DrawParams::CullMode2`.
    };
};

/// The base of the nodes that draw a shared mesh with their own material instance, always in the transparent pass.
class ZANDEL_API MeshInstance : public RenderableNode {
    ZANDEL_REFLECT(MeshInstance, RenderableNode)

public:
    MeshInstance();
    MeshInstance(const MeshInstance& other);

    DrawPass::Enum GetDrawPasses() const override { return DrawPass::Transparent; }
    void Emit(MemoryTracer* tracer) override;

    /// It is not saved.
    void SetCullMode(CullMode::Enum mode) { m_cullMode = mode; }
    CullMode::Enum GetCullMode() const { return m_cullMode; }

    /// Carried for the host.
    SizeTProperty<int> Size;
    /// The key of the mesh in its library, as of the last `SetMesh`.
    ExtendedProperty<unsigned int> MeshID;
    PrimitiveProperty<bool> DepthTest{true};
    using Properties = PropertyTable<PropertyRow<"Size"_id, &MeshInstance::Size>,
                                     PropertyRow<"DepthTest"_id, &MeshInstance::DepthTest>>;

protected:
    void RegisterProperties() override;
    void InternalDrawSetup(GraphicsDevice& device, DrawParams& params) override;

    /// Replays a queued draw with `mesh`, which may be null.
    void DrawMesh(MeshBase* mesh, GraphicsDevice& device, const DrawParams& params, DrawPass::Enum pass);

private:
    void RegisterMeshInstanceProperties();

    CullMode::Enum m_cullMode = CullMode::Back;
};

} // namespace lumora::zandel
