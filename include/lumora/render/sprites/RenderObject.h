#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/NameHash.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/math/Vector.h>

/// The render caches through which nodes are drawn while the setting "EnableMaterialSystem" is false.
///
/// The engine's classes only hold what sprites and text put into them. A back-end registers subclasses that draw, so
/// those with an `s_ClassNameHash` are made through the class factory. Render thread only.
namespace lumora::zandel {

/// How vertices make triangles.
struct PrimitiveKind {
    enum Enum : int32_t { Unset = 0, Fan = 2, IndexedTriangles = 4 };
};

/// A copy of a node's geometry.
class ZANDEL_API VertexData : public Referenced {
public:
    static constexpr uint32_t s_ClassNameHash = "VertexData"_id;

    /// Two hooks for the back-end's own use: the name of the buffer that it keeps on the GPU, and giving that up.
    virtual int GetDeviceBuffer() const;
    virtual void ReleaseDeviceResources();

    List<Vector3> Positions;
    List<Vector2> UVs;
    List<Vector4> Colors;
    List<unsigned short> Indices;
    PrimitiveKind::Enum Primitive = PrimitiveKind::Unset;
};

/// One draw of a render object.
class RenderItem : public Referenced {
public:
    Ref<VertexData> Vertices;
};

/// The base of the render caches.
class ZANDEL_API RenderObject : public Referenced {
public:
    ~RenderObject() override;

    /// The back-end's to use.
    bool Flag = false;
};

/// The cache of a sprite or a nine-patch sprite.
class ZANDEL_API SpriteRenderObject : public RenderObject {
public:
    static constexpr uint32_t s_ClassNameHash = "SpriteRenderObject"_id;

    ~SpriteRenderObject() override;

    lumora::Color Color;
    Ref<RenderItem> Item;
};

/// The cache of a text node.
class ZANDEL_API TextRenderObject : public RenderObject {
public:
    static constexpr uint32_t s_ClassNameHash = "TextRenderObject"_id;

    ~TextRenderObject() override;

    /// The back-end's to use, as are the `Resources`.
    uint32_t Words[3] = {};
    lumora::Color Color;
    List<Ref<RenderItem>> Items;
    List<Ref<RenderItem>> ShadowItems;
    Ref<Referenced> Resources[3];
};

} // namespace lumora::zandel
