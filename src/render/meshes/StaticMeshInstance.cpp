/*
 * Places a shared static mesh in the scene and keeps it in content as an ID. Loading reads the
 * node's properties, looks up MeshID in the current mesh library and accepts the result only if it
 * is a static mesh. SetMesh then sets reference and ID together, so that they agree.
 */
#include <lumora/render/meshes/StaticMeshInstance.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/meshes/MeshLibraries.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::zandel {

StaticMeshInstance::StaticMeshInstance()
{
    RegisterMeshID();
}

StaticMeshInstance::StaticMeshInstance(const StaticMeshInstance& other) : MeshInstance(other), m_mesh(other.m_mesh)
{
    Properties::Copy(*this, other);
    // Registration is made against this object, so a copy needs its own.
    RegisterMeshID();
}

StaticMeshInstance::~StaticMeshInstance() = default;

void StaticMeshInstance::RegisterProperties()
{
    MeshInstance::RegisterProperties();
    RegisterMeshID();
}

void StaticMeshInstance::RegisterMeshID()
{
    Properties::Register(*this, m_propertyList);
}

void StaticMeshInstance::SetMesh(const Ref<StaticMesh>& mesh)
{
    // ID 0 stands for no mesh.
    MeshID = mesh ? mesh->GetID() : 0;
    m_mesh = mesh;
}

void StaticMeshInstance::Draw(GraphicsDevice& device, const DrawParams& params, DrawPass::Enum pass)
{
    DrawMesh(m_mesh.Get(), device, params, pass);
}

AABounds StaticMeshInstance::GetAABounds(const Matrix4& transform) const
{
    return m_mesh ? m_mesh->GetAABounds(transform) : AABounds();
}

bool StaticMeshInstance::Load(Deserializer& reader)
{
    // MeshID isn't read explicitly below, so the properties have to be loaded before the lookup
    // uses it.
    if (!TransformNode::Load(reader))
        return false;

    const Ref<MeshBase> mesh = LibraryManager::Instance()->GetCurrentMeshLibrary()->Find(MeshID);
    if (!mesh) {
        Trace(TraceLevel::Error, "Unable to find static mesh for %s\n", Name.GetValue());
        return false;
    }
    // Separate from the test above, so the trace tells a missing mesh from one of the wrong kind.
    if (!mesh->GetStaticMesh()) {
        Trace(TraceLevel::Error, "%s doesn't contain a static mesh\n", Name.GetValue());
        return false;
    }

    SetMesh(mesh->GetStaticMesh());
    return true;
}

void StaticMeshInstance::Emit(MemoryTracer* tracer)
{
    tracer->EmitType(MemoryType::Mesh);
    MeshInstance::Emit(tracer);
    tracer->EmitAllocation(sizeof(StaticMeshInstance) - sizeof(MeshInstance), MemoryType::Mesh);
    if (m_mesh)
        m_mesh->Emit(tracer);
}

} // namespace lumora::zandel
