/*
 * Keeps a polygon's positions, UVs and normals in three lists, where one index means the same
 * vertex in each. `Resize` holds them to one length: it either brings all three to the count asked
 * for or empties them, and `Load` and `Add` rely on that. Because the lists can be reached
 * directly, code that changes one length must change the others.
 */
#include <lumora/render/sprites/SpriteVertexList.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/content/Serializer.h>

namespace lumora::zandel {

namespace {

template <class T>
bool WriteUnlessEmpty(Serializer& writer, uint32_t id, const List<T>& values)
{
    return values.IsEmpty() || writer.WriteAttribute(id, values);
}

/// Most lists hold one quad for good, so the first size gets no room to grow.
template <class T>
bool ResizeTightly(List<T>& values, unsigned int count)
{
    return values.Resize(count, T(), values.GetCapacity() == 0 ? ReserveMode::Exact : ReserveMode::Grow);
}

template <class Vector>
Vector Between(const List<Vector>& values, unsigned int from, unsigned int to, RealFloat t)
{
    // Between 10 and 20, t = 0.25 gives 12.5. Normals are blended the same way and not made unit
    // length again.
    return values[from] + (values[to] - values[from]) * t;
}

} // namespace

bool SpriteVertexList::Load(Deserializer& reader)
{
    // All three are read before any result is tested, so that `Resize` can even out the lists even
    // when one is missing. The number of positions decides.
    const bool hasPositions = reader.ReadAttribute("Position"_id, Positions);
    const bool hasUVs = reader.ReadAttribute("UV"_id, UVs);
    const bool hasNormals = reader.ReadAttribute("Normal"_id, Normals);
    return Resize(Positions.GetCount()) && hasPositions && hasUVs && hasNormals;
}

// The caller's positions replace the list's own, so they have to match the UVs and normals in
// number.
bool SpriteVertexList::SaveWith(Serializer& writer, const List<Vector3>& positions) const
{
    return WriteUnlessEmpty(writer, "Position"_id, positions) && WriteUnlessEmpty(writer, "UV"_id, UVs) &&
           WriteUnlessEmpty(writer, "Normal"_id, Normals);
}

void SpriteVertexList::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(SpriteVertexList));
    tracer->EmitAllocation(Positions.GetCount() * sizeof(Vector3));
    tracer->EmitAllocation(UVs.GetCount() * sizeof(Vector2));
    tracer->EmitAllocation(Normals.GetCount() * sizeof(Vector3));
}

bool SpriteVertexList::Resize(unsigned int count)
{
    if (ResizeTightly(Positions, count) && ResizeTightly(UVs, count) && ResizeTightly(Normals, count))
        return true;

    // Some lists may have grown before one failed.
    Resize(0);
    return false;
}

// Without memory the whole list ends up empty, not just short of the new vertex.
void SpriteVertexList::Add(const Vector3& position, const Vector2& uv, const Vector3& normal)
{
    if (const unsigned int index = GetCount(); Resize(index + 1))
        Set(index, position, uv, normal);
}

// `source` must be another list: the references passed on point into it, and growing it could move
// them.
void SpriteVertexList::AddVertex(const SpriteVertexList& source, unsigned int index)
{
    Add(source.Positions[index], source.UVs[index], source.Normals[index]);
}

void SpriteVertexList::AddBetween(const SpriteVertexList& source, unsigned int from, unsigned int to, RealFloat t)
{
    Add(Between(source.Positions, from, to, t), Between(source.UVs, from, to, t), Between(source.Normals, from, to, t));
}

} // namespace lumora::zandel
