#include "Classes.h"
#include "Submit.h"

#include <lumora/render/meshes/SkeletalMesh.h>
#include <lumora/render/meshes/StaticMesh.h>

namespace lumora::zandel::backend {
namespace {

/// The sets of texture coordinates lie one after the other.
Stream GetUVSet(const MeshBase& mesh, size_t set)
{
    const List<Vector2>& coordinates = mesh.TextureCoords;
    const size_t first = set * mesh.Vertices.GetValue().GetCount();
    const bool exists = (set == 0 || set < mesh.UVSetCount) && first < coordinates.GetCount();
    return exists ? Stream(coordinates.begin() + first, coordinates.GetCount() - first) : Stream();
}

Geometry MakeGeometry(const MeshBase& mesh)
{
    Geometry geometry;
    geometry.topology = Topology::Indexed;
    geometry.indices = {mesh.Indices.GetValue().begin(), mesh.Indices.GetValue().GetCount()};
    geometry.streams[Attribute::Position] = mesh.Vertices.GetValue();
    geometry.streams[Attribute::Normal] = mesh.Normals.GetValue();
    geometry.streams[Attribute::Tangent] = mesh.Tangents.GetValue();
    geometry.streams[Attribute::UV0] = geometry.streams[Attribute::WipeUV] = GetUVSet(mesh, 0);
    geometry.streams[Attribute::UV1] = GetUVSet(mesh, 1);
    return geometry;
}

class BackendStaticMesh final : public StaticMesh {
public:
    void Draw(GraphicsDevice& device, MaterialProperty& material, const DrawParams& params) override
    {
        StaticMesh::Draw(device, material, params);
        Submit(device, MakeGeometry(*this), material, params);
    }
};

class BackendSkeletalMesh final : public SkeletalMesh {
public:
    void Draw(GraphicsDevice& device, MaterialProperty& material, const DrawParams& params) override
    {
        SkeletalMesh::Draw(device, material, params);
        Geometry geometry = MakeGeometry(*this);
        if (const size_t influences = VertexInfluenceCount; influences > 0) {
            const List<RealFloat>& weights = BoneWeights;
            m_boneNumbers.assign(BoneIndices.GetValue().begin(), BoneIndices.GetValue().end());
            geometry.streams[Attribute::BoneIndices] = {m_boneNumbers.data(), m_boneNumbers.size() / influences,
                                                        influences};
            geometry.streams[Attribute::BoneWeights] = {Stream(weights).data, weights.GetCount() / influences,
                                                        influences};
        }
        Submit(device, geometry, material, params);
    }

private:
    /// `BoneIndices` as a material reads them.
    std::vector<float> m_boneNumbers;
};

} // namespace

void RegisterMeshes(ClassFactory& factory)
{
    AddClass<BackendStaticMesh>(factory, u"StaticMesh");
    AddClass<BackendSkeletalMesh>(factory, u"SkeletalMesh");
}

} // namespace lumora::zandel::backend
