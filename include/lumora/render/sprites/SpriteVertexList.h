#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/math/Vector.h>
#include <lumora/scene/properties/Property.h>

namespace lumora::zandel {

/// The vertices of a sprite or a nine-patch sprite: three lists, of equal length also after loading bad content.
/// Copying one into another reuses the storage that is there.
class ZANDEL_API SpriteVertexList : public IPropertySerialize {
public:
    /// False when one of the three attributes is missing.
    bool Load(Deserializer& reader) override;
    /// An empty list writes nothing.
    bool Save(Serializer& writer) override { return SaveWith(writer, Positions); }
    void Emit(MemoryTracer* tracer) override;

    unsigned int GetCount() const { return Positions.GetCount(); }
    bool IsEmpty() const { return Positions.IsEmpty(); }
    const Vector3& GetPosition(unsigned int index) const { return Positions[index]; }

    /// New vertices are zero. False, and empty, when there is no memory.
    bool Resize(unsigned int count);
    void Set(unsigned int index, const Vector3& position, const Vector2& uv, const Vector3& normal)
    {
        Positions[index] = position;
        UVs[index] = uv;
        Normals[index] = normal;
    }

    /// Appends a vertex of another list, or the point at `t` on the way from one of its vertices to a second.
    void AddVertex(const SpriteVertexList& source, unsigned int index);
    void AddBetween(const SpriteVertexList& source, unsigned int from, unsigned int to, RealFloat t);

    List<Vector3> Positions;
    List<Vector2> UVs;
    List<Vector3> Normals;

protected:
    /// `Save` with other positions.
    bool SaveWith(Serializer& writer, const List<Vector3>& positions) const;

private:
    void Add(const Vector3& position, const Vector2& uv, const Vector3& normal);
};

} // namespace lumora::zandel
