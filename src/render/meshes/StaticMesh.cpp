/*
 * Reports a static mesh's memory, adding to the base class's share just the bytes that this class
 * brings.
 */
#include <lumora/render/meshes/StaticMesh.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>

namespace lumora::zandel {

void StaticMesh::Emit(MemoryTracer* tracer)
{
    tracer->EmitType(MemoryType::Mesh);
    MeshBase::Emit(tracer);
    tracer->EmitAllocation(sizeof(StaticMesh) - sizeof(MeshBase), MemoryType::Mesh);
}

} // namespace lumora::zandel
