/*
 * Tests whether a point lies inside a mask shape that changes by keyframe. Update advances the
 * properties and picks the current keyframe, and PointInMask then tests that keyframe's vertices
 * in the way Type asks for. A convex polygon needs the inward normals that GenerateNormals
 * computes beforehand; a triangle list is tested from its vertices alone.
 */
#include <lumora/render/effects/Mask.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/math/Math.h>

namespace lumora::zandel {

namespace {

/// Where the last keyframe ends.
constexpr float EndOfTime = 2147483648.0f;

// An index past the end gives a shared empty list, which outlives the call, and the tests then
// report the point as outside.
const List<Vector3>& GetShape(const List<List<Vector3>>& shapes, unsigned keyframe)
{
    static const List<Vector3> none;
    return keyframe < shapes.GetCount() ? shapes[keyframe] : none;
}

// Binary search over ascending keyframes for the last one that starts at or before the frame. With
// 0, 10 and 20, frame 12 gives 1 and frame 25 gives 2; a frame before the first one, or an empty
// list, gives 0.
unsigned FindKeyframe(const List<RealFloat>& keyframes, float frame)
{
    const int last = static_cast<int>(keyframes.GetCount()) - 1;
    int middle = 0;
    for (int low = 0, high = last; low <= high;) {
        middle = low + (high - low) / 2;
        const float end = middle < last ? float(keyframes[middle + 1]) : EndOfTime;
        if (keyframes[middle] <= frame && frame < end)
            break;
        if (frame < keyframes[middle])
            high = middle - 1;
        else
            low = middle + 1;
    }
    return static_cast<unsigned>(middle);
}

/// Lists the inward normal and the direction of each edge. False, early, for a polygon that is not convex.
bool MeasureEdges(const List<Vector3>& polygon, List<Vector3>& normals, List<Vector3>& directions)
{
    const unsigned count = polygon.GetCount();
    Vector3 previousTurn;
    for (unsigned i = 0; i < count; ++i) {
        Vector3 edge = polygon[(i + 1) % count] - polygon[i];
        // The turn is perpendicular to both edges at this vertex, and its direction flips where
        // the polygon bends the other way.
        Vector3 turn = Vector3::Cross(polygon[(i + count - 1) % count] - polygon[i], edge);
        turn.Normalize();
        edge.Normalize();
        if (Vector3::Dot(turn, previousTurn) < 0.0f)
            return false;

        // Points from the edge toward the previous vertex, whichever way the polygon winds. For
        // the square (0,0), (1,0), (1,1), (0,1), the first edge (1,0,0) and turn (0,0,-1) give
        // (0,1,0).
        normals.Add(Vector3::Cross(edge, turn));
        directions.Add(edge);
        previousTurn = turn;
    }
    return true;
}

Vector3 Scaled(const Vector3& vertex, const Vector3& scale)
{
    return {vertex.x * scale.x, vertex.y * scale.y, vertex.z * scale.z};
}

bool IsInPolygon(const Vector3& point, const List<Vector3>& vertices, const List<Vector3>& normals,
                 const Vector3& scale)
{
    if (vertices.IsEmpty() || normals.GetCount() < vertices.GetCount())
        return false;

    for (unsigned i = 0; i < vertices.GetCount(); ++i) {
        if (!Math::PointPlaneTest(point, Scaled(vertices[i], scale), normals[i]))
            return false;
    }
    return true;
}

/// Whether `point` lies on the same side of the edge from `a` to `b` as `c` does.
bool IsInsideEdge(const Vector3& point, const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3 edge = b - a;
    // The outer product lies in the triangle's plane, at a right angle to the edge and toward c:
    // for a (0,0,0), b (4,0,0) and c (0,3,0) it is (0,48,0). The winding therefore does not
    // matter.
    return Math::PointPlaneTest(point - a, edge, Vector3::Cross(Vector3::Cross(edge, c - a), edge));
}

bool IsInTriangles(const Vector3& point, const List<Vector3>& vertices, const Vector3& scale)
{
    // Written as i + 2 because an unsigned count - 2 would wrap for short lists; one or two
    // leftover vertices are ignored.
    for (unsigned i = 0; i + 2 < vertices.GetCount(); i += 3) {
        const Vector3 a = Scaled(vertices[i], scale);
        const Vector3 b = Scaled(vertices[i + 1], scale);
        const Vector3 c = Scaled(vertices[i + 2], scale);
        if (IsInsideEdge(point, a, b, c) && IsInsideEdge(point, b, c, a) && IsInsideEdge(point, c, a, b))
            return true;
    }
    return false;
}

} // namespace

Mask::Mask()
{
    Mask::RegisterProperties();
}

Mask::Mask(const Mask& other) : Referenced(other)
{
    Properties::Copy(*this, other);
    Mask::RegisterProperties();
}

Mask::~Mask() = default;

void Mask::RegisterProperties()
{
    Properties::Register(*this, m_propertyList);
}

bool Mask::Save(Serializer& writer)
{
    ScopedTag tag(writer, TagId);
    return tag && m_propertyList.Save(writer) && tag.Close();
}

bool Mask::Load(Deserializer& reader)
{
    const bool loaded = m_propertyList.Load(reader);
    // PointInMask rejects all points for Unset, so a mask without a type is read as a triangle
    // list.
    if (Type.GetValue() == MaskType::Unset)
        Type = MaskType::Triangles;
    return loaded;
}

void Mask::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(*this), MemoryType::Graphics);
    m_propertyList.Emit(tracer);
}

void Mask::Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous)
{
    m_propertyList.Update(elapsed, frame);
    InternalUpdate(device, elapsed, frame, synchronous);
}

void Mask::InternalUpdate(GraphicsDevice&, const RealFloat&, const RealFloat& frame, bool)
{
    m_currentKeyframe = FindKeyframe(Keyframes, frame);
}

const List<Vector3>& Mask::GetMaskVertices() const
{
    return GetShape(MaskVertices, m_currentKeyframe);
}

void Mask::GenerateNormals()
{
    List<List<Vector3>>& allNormals = MaskNormals.GetValue();
    List<List<Vector3>>& allPlanes = MaskPlanes.GetValue();
    Type = MaskType::ConvexPolygon;
    allNormals.RemoveAll();
    allPlanes.RemoveAll();

    for (const List<Vector3>& polygon : MaskVertices.GetValue()) {
        List<Vector3> normals;
        List<Vector3> planes;
        if (!MeasureEdges(polygon, normals, planes)) {
            // One polygon that is not convex turns the whole mask into Triangles, where
            // PointInMask does not read the normals.
            Type = MaskType::Triangles;
            allNormals.RemoveAll();
            allPlanes.RemoveAll();
        }
        allNormals.Add(std::move(normals));
        allPlanes.Add(std::move(planes));
    }
}

bool Mask::PointInMask(const Vector3& point, const Vector3& scale) const
{
    switch (Type.GetValue()) {
    case MaskType::ConvexPolygon:
        return IsInPolygon(point, GetMaskVertices(), GetShape(MaskNormals, m_currentKeyframe), scale);
    case MaskType::Triangles:
        return IsInTriangles(point, GetMaskVertices(), scale);
    default:
        return false;
    }
}

} // namespace lumora::zandel
