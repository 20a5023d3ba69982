#pragma once

#include <lumora/foundation/core/MemoryClaim.h>
#include <lumora/render/sprites/RenderableNode.h>
#include <lumora/render/sprites/SpriteVertexList.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/properties/ListProperty.h>

namespace lumora::zandel {

class NinePatchInfo;

/// What a nine-patch sprite does with its stretchable segments. The values are stored in content; any other stretches.
struct NinePatchMode {
    enum Enum : int32_t { Stretch = 0, Tile = 1 };
};

/// One piece of an axis of the tile layout.
struct TileSegmentInfo {
    /// In the node's space.
    RealFloat positionStart;
    RealFloat positionEnd;
    /// From 0 to 1 across the source image.
    RealFloat coordinateStart;
    RealFloat coordinateEnd;
    /// The region of the axis that it shows.
    int32_t region = 0;
};

/// An image whose fixed segments keep their size in pixels while the stretchable ones take up the rest of the node.
///
/// The segments of both axes divide the image into regions, and the opaque ones can be drawn in the opaque pass. The
/// mesh is rebuilt by the first update after a change, in the storage that it has. Bind a material before setting the
/// texture. It is never hit by a selection. Render thread only.
class ZANDEL_API NinePatchSprite : public RenderableNode {
    ZANDEL_REFLECT(NinePatchSprite, RenderableNode)

public:
    /// The stretchable segments of an axis, ascending, each as (start, length) in pixels of the source image.
    /// Pairs whose lengths add up to nothing count as none.
    using PairList = ListProperty<Vector2T<int>>;

    /// What 16-bit indices can reach. A tile layout that needs more is stretched; a stretch layout drops its pairs.
    static constexpr unsigned int MaxVertexCount = 65536;

    NinePatchSprite();
    /// The copy lays itself out in its first update.
    NinePatchSprite(const NinePatchSprite& other);
    ~NinePatchSprite() override;

    using RenderableNode::Update;
    void Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous) override;
    void Emit(MemoryTracer* tracer) override;
    Vector3 GetLayoutSize() const override;
    void SetLayoutSizeOffsetOverride(const Vector3& offset) override;
    /// With both passes, the transparent one draws the first `GetTransparentIndexCount` indices and the opaque one the
    /// rest. A single pass draws them all.
    DrawPass::Enum GetDrawPasses() const override;
    AABounds GetAABounds(const Matrix4& transform) const override;

    /// A texture of the current library brings the segments that the nine-patch library holds under its ID, or none.
    virtual void SetTexture(const Ref<Texture>& texture);
    virtual SizeT<int> GetSize() const;

    Ref<Texture> GetTexture() const;
    /// Whether a texture ID is set; the texture itself may be missing.
    bool HasTexture() const;
    /// Takes over the pairs and the margin, or clears them when `info` is empty or not valid.
    void SetNinePatchInfo(const Ref<NinePatchInfo>& info);
    /// Finds the `OpaqueRegions`. It reads every pixel of the texture.
    void CalculateRegions();

    // The mesh of the last layout

    const SpriteVertexList& GetVertices() const { return m_vertices; }
    /// Three to a triangle, those of the regions that are not opaque first.
    const List<unsigned short>& GetIndices() const { return m_indices; }
    unsigned int GetTransparentIndexCount() const { return m_transparentIndexCount; }
    bool IsLayoutDirty() const { return m_layoutDirty; }

    /// Both do nothing without a texture.
    void StretchLayout();
    void TileLayout();

    // One axis, whose source image is `total` pixels long

    /// The number of boundaries between and around its regions.
    static unsigned int GetVertexCount(const PairList& pairs, int total);
    /// The two boundaries of a region; zero when there is no such region.
    static Vector2 GetRegionDimension(unsigned int index, const PairList& pairs, int total);
    /// Appends the texture coordinate and the position of each boundary.
    static void ProcessNinePatchPair(const PairList& pairs, RealFloat size, int total, RealFloat scale,
                                     List<RealFloat>& coordinates, List<RealFloat>& positions);
    /// Replaces `segments`, unless the axis has no pairs. False, before allocating, when no mesh could hold them.
    static bool ConvertPatchPairToTileSegment(const PairList& pairs, RealFloat size, int total, RealFloat scale,
                                              List<TileSegmentInfo>& segments);

    /// A region's pixels in a source image of that size.
    RectangleT<int> GetRegion(unsigned int column, unsigned int row, unsigned int width, unsigned int height) const;

    SizeTAnimatedProperty<int> Size;
    PairList NinePatchPairX;
    PairList NintPatchPairY;
    /// How far the content area lies from the left, top, right and bottom edge.
    RectangleProperty ContentMargin;
    /// Row by row: whether the region has no transparent pixel.
    ListProperty<bool> OpaqueRegions;
    /// A `NinePatchMode`. A change takes effect with the next layout.
    PrimitiveProperty<int> Mode{NinePatchMode::Stretch};
    using Properties = PropertyTable<PropertyRow<"Size"_id, &NinePatchSprite::Size>,
                                     PropertyRow<"NinePatchPairX"_id, &NinePatchSprite::NinePatchPairX>,
                                     PropertyRow<"NintPatchPairY"_id, &NinePatchSprite::NintPatchPairY>,
                                     PropertyRow<"ContentMargin"_id, &NinePatchSprite::ContentMargin>,
                                     PropertyRow<"OpaqueRegions"_id, &NinePatchSprite::OpaqueRegions>,
                                     PropertyRow<"Mode"_id, &NinePatchSprite::Mode>>;

protected:
    void RegisterProperties() override;
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;
    void InternalRender(GraphicsDevice& device) override;
    bool InternalLoad(Deserializer& reader) override;

    /// Called after every layout that an update makes.
    virtual void OnGeometryChanged();

private:
    void RegisterNinePatchProperties();
    void MarkLayoutDirty() { m_layoutDirty = true; }
    void OnChangePlacement();
    void RebuildLayout();
    void FindLoadedRegions(uint32_t stamp);

    Vector2 GetAxisScales() const;
    bool ResizeMesh(unsigned int vertexCount, unsigned int quadCount);
    void IndexRegions(unsigned int columns, unsigned int rows);
    void PlaceTiles(const List<TileSegmentInfo>& columns, const List<TileSegmentInfo>& rows, const Rectangle& image);
    void IndexTiles(const List<TileSegmentInfo>& columns, const List<TileSegmentInfo>& rows,
                    unsigned int regionsAcross);

    SpriteVertexList m_vertices;
    List<unsigned short> m_indices;
    /// For the largest mesh so far, whose storage the lists keep.
    MemoryClaim m_meshClaim;
    unsigned int m_transparentIndexCount = 0;
    bool m_layoutDirty = false;
};

} // namespace lumora::zandel
