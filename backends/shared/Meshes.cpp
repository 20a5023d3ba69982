/*
 * Draws static and skeletal meshes by viewing their lists as the streams of a Geometry, stamping
 * it with a version and handing it to Submit. The streams point into the mesh's own lists, except
 * for the bone numbers, which are first converted into a member of the mesh. The version changes
 * when a list has another address or length than at the last draw, and whenever Load is called. In
 * both classes the base class's Draw runs before the lists are read.
 */
#include "Classes.h"
#include "Submit.h"

#include <lumora/render/meshes/SkeletalMesh.h>
#include <lumora/render/meshes/StaticMesh.h>

#include <array>
#include <utility>

namespace lumora::zandel::backend {
namespace {

/// The sets of texture coordinates lie one after the other.
Stream GetUVSet(const MeshBase& mesh, size_t set)
{
    const List<Vector2>& coordinates = mesh.TextureCoords;
    // With 100 vertices, set 1 starts at element 100.
    const size_t first = set * mesh.Vertices.GetValue().GetCount();
    // Set 0 is served even where the mesh counts no sets, as long as the list holds something; a
    // list that ends before `first` gives an empty stream.
    const bool exists = (set == 0 || set < mesh.UVSetCount) && first < coordinates.GetCount();
    // The stream runs to the end of the list, so with 100 vertices and two sets, set 0 is 200 long
    // and set 1 is 100.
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

/// A mesh's lists are its own and are set whole; while none of them is set anew, loaded anew or moved, its geometry is
/// the same.
class MeshVersion {
public:
    uint64_t Get(const MeshBase& mesh, const Geometry& geometry, const void* more = nullptr)
    {
        Shape shape = GetShape(mesh, geometry);
        // GetShape has put the number of UV sets in the second half of this pair, so only the
        // address is filled in here.
        shape[Attribute::Count + 1].first = more;
        if (shape != m_shape) {
            m_shape = shape;
            m_version.Change();
        }
        return m_version.Get();
    }

    void Change() { m_version.Change(); }

private:
    /// Where each list lies and how long it is, and one more list that the draw is made from.
    using Shape = std::array<std::pair<const void*, size_t>, Attribute::Count + 2>;

    static Shape GetShape(const MeshBase& mesh, const Geometry& geometry)
    {
        Shape shape = {};
        for (unsigned attribute = 0; attribute < Attribute::Count; ++attribute)
            shape[attribute] = {geometry.streams[attribute].data, geometry.streams[attribute].count};
        shape[Attribute::Count] = {geometry.indices.data(), geometry.indices.size()};
        shape[Attribute::Count + 1] = {nullptr, mesh.UVSetCount.GetValue()};
        return shape;
    }

    Shape m_shape = {};
    GeometryVersion m_version;
};

class BackendStaticMesh final : public StaticMesh {
public:
    bool Load(Deserializer& reader) override
    {
        // Load may put new contents at the old address with the old length, which the comparison
        // of shapes would not notice.
        m_version.Change();
        return StaticMesh::Load(reader);
    }

    void Draw(GraphicsDevice& device, MaterialProperty& material, const DrawParams& params) override
    {
        StaticMesh::Draw(device, material, params);
        Geometry geometry = MakeGeometry(*this);
        geometry.version = m_version.Get(*this, geometry);
        Submit(device, geometry, material, params);
    }

private:
    MeshVersion m_version;
};

class BackendSkeletalMesh final : public SkeletalMesh {
public:
    void Draw(GraphicsDevice& device, MaterialProperty& material, const DrawParams& params) override
    {
        SkeletalMesh::Draw(device, material, params);
        Geometry geometry = MakeGeometry(*this);
        // The lists hold this many entries for each vertex, and the counts below are divided by
        // it, so 0 must not get through.
        if (const size_t influences = VertexInfluenceCount; influences > 0) {
            const List<RealFloat>& weights = BoneWeights;
            m_boneNumbers.assign(BoneIndices.GetValue().begin(), BoneIndices.GetValue().end());
            // With 400 numbers and 4 influences this is 100 vertices of 4 components.
            geometry.streams[Attribute::BoneIndices] = {m_boneNumbers.data(), m_boneNumbers.size() / influences,
                                                        influences};
            geometry.streams[Attribute::BoneWeights] = {Stream(weights).data, weights.GetCount() / influences,
                                                        influences};
        }
        // The converted numbers can stay at the same address when `BoneIndices` is replaced by a
        // list of equal length, so the address of the source list is compared too.
        geometry.version = m_version.Get(*this, geometry, BoneIndices.GetValue().begin());
        Submit(device, geometry, material, params);
    }

    bool Load(Deserializer& reader) override
    {
        m_version.Change();
        return SkeletalMesh::Load(reader);
    }

private:
    MeshVersion m_version;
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
