/*
 * Holds what static and skeletal meshes share: registered properties, bounds and one-time
 * initialization. Draw calls Init, which runs InternalInit until it has succeeded once. Loading
 * reads the properties and then rebuilds the bounds from Vertices.
 */
#include <lumora/render/meshes/MeshBase.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/render/meshes/SkeletalMesh.h>
#include <lumora/render/meshes/StaticMesh.h>

#include <cfloat>

namespace lumora::zandel {

namespace {

// Two separate tests, since the first value of a pass has to become both minimum and maximum.
void Widen(RealFloat& minimum, RealFloat& maximum, float value)
{
    if (value < minimum)
        minimum = value;
    if (value > maximum)
        maximum = value;
}

} // namespace

MeshBase::MeshBase()
{
    RegisterMeshProperties();
}

MeshBase::MeshBase(const MeshBase& other)
    : Referenced(), ITraceable(), m_initialized(other.m_initialized), m_bounds(other.m_bounds)
{
    Properties::Copy(*this, other);
    RegisterMeshProperties();
}

MeshBase::~MeshBase() = default;

void MeshBase::RegisterMeshProperties()
{
    Properties::Register(*this, m_properties);
}

bool MeshBase::Init()
{
    if (!m_initialized)
        m_initialized = InternalInit();
    return m_initialized;
}

void MeshBase::Draw(GraphicsDevice&, MaterialProperty&, const DrawParams&)
{
    Init();
}

StaticMesh* MeshBase::GetStaticMesh()
{
    // The type tag is what makes the downcast valid, so GetType must answer Static for StaticMesh
    // objects alone.
    return GetType() == MeshType::Static ? static_cast<StaticMesh*>(this) : nullptr;
}

const StaticMesh* MeshBase::GetStaticMesh() const
{
    // The called overload changes nothing, and const is restored on return.
    return const_cast<MeshBase*>(this)->GetStaticMesh();
}

SkeletalMesh* MeshBase::GetSkeletalMesh()
{
    return GetType() == MeshType::Skeletal ? static_cast<SkeletalMesh*>(this) : nullptr;
}

const SkeletalMesh* MeshBase::GetSkeletalMesh() const
{
    return const_cast<MeshBase*>(this)->GetSkeletalMesh();
}

AABounds MeshBase::GetAABounds(const Matrix4& transform) const
{
    return {transform * m_bounds.minimum, transform * m_bounds.maximum};
}

void MeshBase::RecalculateAABounds()
{
    // Starting inside out lets the first vertex set both ends: x values 2 and -1 give 2 to 2, then
    // -1 to 2. Without vertices the bounds stay inside out.
    Vector3 minimum(FLT_MAX, FLT_MAX, FLT_MAX), maximum = -minimum;
    for (const Vector3& vertex : Vertices.GetValue()) {
        Widen(minimum.x, maximum.x, vertex.x);
        Widen(minimum.y, maximum.y, vertex.y);
        Widen(minimum.z, maximum.z, vertex.z);
    }
    m_bounds = {minimum, maximum};
}

bool MeshBase::Save(Serializer& writer)
{
    ScopedTag tag(writer, zandelNodeHashValue::Type, GetSerializeType());
    return tag && InternalSave(writer) && tag.Close();
}

bool MeshBase::Load(Deserializer& reader)
{
    return InternalLoad(reader);
}

bool MeshBase::InternalSave(Serializer& writer)
{
    return m_properties.Save(writer);
}

bool MeshBase::InternalLoad(Deserializer& reader)
{
    if (!m_properties.Load(reader))
        return false;

    // The bounds follow from the vertices, so the properties have to be read first.
    RecalculateAABounds();
    return true;
}

void MeshBase::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(MeshBase), MemoryType::Mesh);
    m_properties.Emit(tracer);
}

} // namespace lumora::zandel
