#pragma once

#include <lumora/render/meshes/MeshInstance.h>
#include <lumora/render/meshes/StaticMesh.h>

namespace lumora::zandel {

/// A node that draws a static mesh, which its copies share.
/// It is stored with the mesh's ID, and loads only when the current library holds that mesh.
class ZANDEL_API StaticMeshInstance : public MeshInstance {
    ZANDEL_REFLECT(StaticMeshInstance, MeshInstance)

public:
    StaticMeshInstance();
    StaticMeshInstance(const StaticMeshInstance& other);
    ~StaticMeshInstance() override;

    void Draw(GraphicsDevice& device, const DrawParams& params, DrawPass::Enum pass) override;
    bool Load(Deserializer& reader) override;
    void Emit(MemoryTracer* tracer) override;
    /// All zero without a mesh.
    AABounds GetAABounds(const Matrix4& transform) const override;

    /// Also takes over the mesh's ID, or 0 for null.
    void SetMesh(const Ref<StaticMesh>& mesh);
    Ref<StaticMesh> GetMesh() const { return m_mesh; }

    /// The instance stores the mesh's ID; the skinned one finds its mesh in other ways.
    using Properties = PropertyTable<PropertyRow<"MeshID"_id, &StaticMeshInstance::MeshID>>;

protected:
    void RegisterProperties() override;
    void InternalRender(GraphicsDevice&) override {}

private:
    void RegisterMeshID();

    Ref<StaticMesh> m_mesh;
};

} // namespace lumora::zandel
