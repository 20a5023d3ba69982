#pragma once

#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/math/Vector.h>
#include <lumora/scene/properties/ListProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

class GraphicsDevice;

/// How a mask's vertices are read. The values are stored in content.
struct MaskType {
    enum Enum : int32_t { Unset = 0, ConvexPolygon = 1, Triangles = 2 };
};

/// A keyframed shape, in its node's space, outside of which the node and all below it are neither drawn nor hit.
///
/// Clones of a node share its masks. Render thread only.
class ZANDEL_API Mask : public Referenced, public ITraceable {
public:
    /// The tag in which a mask is stored.
    static constexpr uint32_t TagId = "Mask"_id;

    Mask();
    Mask(const Mask& other);
    ~Mask() override;

    virtual bool Save(Serializer& writer);
    virtual bool Load(Deserializer& reader);
    void Emit(MemoryTracer* tracer) override;
    /// Picks the shape for `frame`, a frame of the timeline that holds the mask's node.
    virtual void Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous);

    bool IsAnimated() const { return Keyframes.GetValue().GetCount() > 1; }
    unsigned GetCurrentKeyframe() const { return m_currentKeyframe; }
    /// The current shape; empty when there is none.
    const List<Vector3>& GetMaskVertices() const;
    /// Makes the mask a convex polygon, with its normals and planes, when every shape is one; else triangles.
    void GenerateNormals();
    /// Whether `point` lies inside the current shape scaled by `scale`. A point on an edge is outside.
    bool PointInMask(const Vector3& point, const Vector3& scale) const;

    /// Carried for the back-end, as is `Mode`.
    RealProperty Opacity{1.0f};
    PrimitiveProperty<int> Mode{-1};
    /// A `MaskType`; with any other value the mask is never hit.
    PrimitiveProperty<int> Type{MaskType::Unset};
    /// Ascending: the first frame at which each shape applies.
    ListProperty<RealFloat> Keyframes;
    /// One shape per keyframe.
    ListProperty<List<Vector3>> MaskVertices;
    /// For convex polygons, per keyframe and vertex: the direction and the inward normal of the edge that starts there.
    ListProperty<List<Vector3>> MaskPlanes;
    ListProperty<List<Vector3>> MaskNormals;
    using Properties = PropertyTable<PropertyRow<"Opacity"_id, &Mask::Opacity>, PropertyRow<"Mode"_id, &Mask::Mode>,
                                     PropertyRow<"Type"_id, &Mask::Type>, PropertyRow<"Keyframes"_id, &Mask::Keyframes>,
                                     PropertyRow<"MaskVertices"_id, &Mask::MaskVertices>,
                                     PropertyRow<"MaskNormals"_id, &Mask::MaskNormals>,
                                     PropertyRow<"MaskPlanes"_id, &Mask::MaskPlanes>>;

protected:
    virtual void RegisterProperties();
    virtual void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                bool synchronous);

private:
    PropertyList m_propertyList;
    unsigned m_currentKeyframe = 0;
};

} // namespace lumora::zandel
