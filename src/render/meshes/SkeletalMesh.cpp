/*
 * Ties a mesh to a skeleton held by reference and stores that tie in content as the skeleton's ID
 * alone. Loading resolves the ID in the current skeleton library, so that library has to be able
 * to supply the skeleton when the mesh is read. ConfigureMaterial is a separate step that fits a
 * material to the number of bones that move a vertex.
 */
#include <lumora/render/meshes/SkeletalMesh.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/render/meshes/MeshLibraries.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::zandel {

namespace {

constexpr uint32_t SkeletonId = "SkelID"_id;

// Indexed by the influence count minus one, so three influences read entry 2,
// BoneInfluences::Three.
constexpr BoneInfluences::Enum InfluenceSettings[SkeletalMesh::MaxVertexInfluences] = {
    BoneInfluences::One, BoneInfluences::Two, BoneInfluences::Three, BoneInfluences::Four};

} // namespace

SkeletalMesh::SkeletalMesh()
{
    RegisterSkinProperties();
}

SkeletalMesh::SkeletalMesh(const SkeletalMesh& other) : MeshBase(other), m_skeleton(other.m_skeleton)
{
    Properties::Copy(*this, other);
    RegisterSkinProperties();
}

SkeletalMesh::~SkeletalMesh() = default;

void SkeletalMesh::RegisterSkinProperties()
{
    Properties::Register(*this, m_properties);
}

bool SkeletalMesh::ConfigureMaterial(MaterialProperty& material)
{
    // A count outside the table leaves the material as it was, and the call still reports success.
    const unsigned int count = VertexInfluenceCount;
    if (count >= 1 && count <= MaxVertexInfluences) {
        const StandardBlocks& blocks = material.GetStandardBlocks();
        for (const auto slot : {blocks.PositionAnimation, blocks.NormalAnimation, blocks.TangentAnimation})
            material.SetBoneInfluences(slot, InfluenceSettings[count - 1]);
    }
    return true;
}

bool SkeletalMesh::InternalSave(Serializer& writer)
{
    // A missing skeleton is written as ID 0, so the attribute that InternalLoad insists on is
    // there in either case.
    return MeshBase::InternalSave(writer) && writer.WriteAttribute(SkeletonId, m_skeleton ? m_skeleton->GetID() : 0u);
}

bool SkeletalMesh::InternalLoad(Deserializer& reader)
{
    uint32_t id;
    if (!MeshBase::InternalLoad(reader) || !reader.ReadAttribute(SkeletonId, id) ||
        !LibraryManager::Instance()->GetCurrentSkeletonLibrary()->Find(id, m_skeleton))
        return false;

    // Content stamped before CommonMeshIndices keeps the indices among this class's own
    // properties, so they are read here.
    return reader.GetContentVersionStamp() >= ContentStamp::CommonMeshIndices ||
           m_properties.LoadProperty(reader, "VertexIndices"_id, &Indices);
}

void SkeletalMesh::Emit(MemoryTracer* tracer)
{
    MeshBase::Emit(tracer);
    tracer->EmitAllocation(sizeof(SkeletalMesh) - sizeof(MeshBase), MemoryType::Mesh);
    if (m_skeleton)
        m_skeleton->Emit(tracer);
}

} // namespace lumora::zandel
