/*
 * Prepares the draw state for a node that shows a mesh and passes the drawing on to that mesh.
 * InternalDrawSetup fills the material and the draw flags; DrawMesh runs the node's own draw step,
 * sets the Z offset and calls the mesh.
 */
#include <lumora/render/meshes/MeshInstance.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/render/meshes/MeshBase.h>

namespace lumora::zandel {

MeshInstance::MeshInstance()
{
    RegisterMeshInstanceProperties();
}

MeshInstance::MeshInstance(const MeshInstance& other)
    : RenderableNode(other), MeshID(other.MeshID), m_cullMode(other.m_cullMode)
{
    Properties::Copy(*this, other);
    RegisterMeshInstanceProperties();
}

void MeshInstance::RegisterProperties()
{
    RenderableNode::RegisterProperties();
    RegisterMeshInstanceProperties();
}

// The constructors call this one because the RenderableNode constructor has already run;
// RegisterProperties covers both levels.
void MeshInstance::RegisterMeshInstanceProperties()
{
    Properties::Register(*this, m_propertyList);
}

void MeshInstance::InternalDrawSetup(GraphicsDevice& device, DrawParams& params)
{
    RenderableNode::InternalDrawSetup(device, params);
    MaterialInstance.SetGlobal(MaterialInstance.GetStandardBlocks().WorldToView, params.worldViewProjection);

    params.flags |= DrawParams::Mesh;
    if (DepthTest)
        params.flags |= DrawParams::DepthTest;
    // Any other cull mode adds neither flag.
    if (m_cullMode == CullMode::Front)
        params.flags |= DrawParams::CullMode1;
    else if (m_cullMode == CullMode::Back)
        params.flags |= DrawParams::CullMode2;
}

void MeshInstance::DrawMesh(MeshBase* mesh, GraphicsDevice& device, const DrawParams& params, DrawPass::Enum pass)
{
    Node::Draw(device, params, pass);
    SetZOffset(MaterialInstance, params.order);
    // Without a mesh, the node's draw step and the Z offset have still taken place.
    if (mesh)
        mesh->Draw(device, MaterialInstance, params);
}

void MeshInstance::Emit(MemoryTracer* tracer)
{
    RenderableNode::Emit(tracer);
    tracer->EmitTag(u"MeshInstance", TagType::ClassName);
    // Counts just the bytes this class adds to RenderableNode.
    tracer->EmitAllocation(sizeof(MeshInstance) - sizeof(RenderableNode), MemoryType::Mesh);
}

} // namespace lumora::zandel
