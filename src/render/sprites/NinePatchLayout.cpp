// How a nine-patch sprite builds its mesh.

#include <lumora/render/sprites/NinePatchSprite.h>

#include "render/sprites/PatchAxis.h"
#include "render/sprites/SpriteSupport.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/math/Saturate.h>

#include <cmath>

namespace lumora::zandel {

namespace {

// Neighbouring tiles share no vertices, because the same edge can have different texture
// coordinates on either side: one tile ends a segment of the image where the next begins it again.
constexpr unsigned int VerticesPerTile = 4;
constexpr unsigned int IndicesPerQuad = 6;
constexpr size_t BytesPerVertex = 2 * sizeof(Vector3) + sizeof(Vector2);
constexpr unsigned int MaxTileCount = NinePatchSprite::MaxVertexCount / VerticesPerTile;

/// The lists that a layout works in. All nine-patch sprites share them, so that a layout allocates only to grow.
struct LayoutScratch {
    List<RealFloat> xCoordinates;
    List<RealFloat> xPositions;
    List<RealFloat> yCoordinates;
    List<RealFloat> yPositions;
    List<TileSegmentInfo> columns;
    List<TileSegmentInfo> rows;
};

// Each call empties the lists that the last one handed out, so a caller must be done with them
// before anything else asks for the scratch.
LayoutScratch& GetEmptyScratch()
{
    static LayoutScratch s_scratch;
    s_scratch.xCoordinates.RemoveAll();
    s_scratch.xPositions.RemoveAll();
    s_scratch.yCoordinates.RemoveAll();
    s_scratch.yPositions.RemoveAll();
    s_scratch.columns.RemoveAll();
    s_scratch.rows.RemoveAll();
    return s_scratch;
}

/// From coordinates across the source image to those of the stored one.
Vector2 ToTexture(const Rectangle& image, float x, float y)
{
    return {image.left + x * image.GetWidth(), image.top + y * image.GetHeight()};
}

/// Writes the two triangles of the quad a, b, c, d, and answers the place behind them.
unsigned short* WriteQuad(unsigned short* out, unsigned int a, unsigned int b, unsigned int c, unsigned int d)
{
    // The corners are taken in order round the quad, so the triangles abc and acd share the
    // diagonal from a to c.
    for (const unsigned int vertex : {a, b, c, a, c, d})
        *out++ = static_cast<unsigned short>(vertex);
    return out;
}

// Borders keep their size in pixels on the screen and the pairs share what is left. For a node of
// 200 at scale 2, with borders of 20 and 20 around a pair of 60, there is room for 360 pixels; the
// positions are 0, 10, 190 and 200.
void AddStretchedPositions(const PatchAxis& axis, float size, float scale, List<RealFloat>& positions)
{
    // A shrunken node does not keep the pixel size of its borders.
    if (scale <= 1.0f && size * scale <= axis.GetTotal())
        scale = 1.0f;

    const float room = size * scale - axis.GetFixedLength();
    const float stretchable = axis.GetStretchableLength();
    if (axis.HasHead())
        positions.Add(0.0f);

    float position = 0.0f;
    for (unsigned int pair = 0; pair < axis.GetPairCount(); ++pair) {
        const int64_t gap = axis.GetStart(pair) - (pair == 0 ? 0 : axis.GetEnd(pair - 1));
        position += gap / scale;
        positions.Add(position);
        // Each pair gets room in proportion to its length: of 80 pixels, pairs of 10 and 30 get 20
        // and 60. Dividing by the scale turns pixels into units of the node.
        position += room * (axis.GetLength(pair) / stretchable) / scale;
        positions.Add(position);
    }

    // The size itself is used and not the running sum, so that rounding leaves no gap at the far
    // edge.
    if (axis.HasTail())
        positions.Add(size);
}

void StretchAxis(const PatchAxis& axis, float size, float scale, List<RealFloat>& coordinates,
                 List<RealFloat>& positions)
{
    // Without pairs the whole image is one stretched region. As in the general case below, both
    // lists get the same number of entries, one for each boundary.
    if (!axis.HasPairs()) {
        coordinates.Add(0.0f);
        coordinates.Add(1.0f);
        positions.Add(0.0f);
        positions.Add(size);
        return;
    }

    for (unsigned int i = 0; i < axis.GetBoundaryCount(); ++i)
        coordinates.Add(axis.ToCoordinate(axis.GetBoundary(i)));
    AddStretchedPositions(axis, size, scale, positions);
}

/// Lays the segments of one axis end to end, region after region, in pixels on the screen.
class TileRun {
public:
    TileRun(const PatchAxis& axis, List<TileSegmentInfo>& segments) : m_axis(axis), m_segments(segments) {}

    /// The fixed segment in front of a pair.
    void AddGap(unsigned int pair)
    {
        const int64_t start = pair == 0 ? 0 : m_axis.GetEnd(pair - 1);
        const int64_t end = m_axis.GetStart(pair);
        // Add leaves the texture coordinate alone, since repeated tiles all begin at the same one.
        // It is therefore set by hand, first for the gap and then for the pair behind it.
        m_coordinate = m_axis.ToCoordinate(start);
        Add(m_position + (end - start), m_axis.ToCoordinate(end));
        m_coordinate = m_axis.ToCoordinate(end);
        ++m_region;
    }

    /// A pair's segment `repeats` times over, in `count` tiles of which the last may be cut.
    void AddTiles(unsigned int pair, float repeats, unsigned int count)
    {
        // With a length of 10, 2.5 repeats and 3 tiles from position 20, the tiles end at 30, 40
        // and 45; the last is cut to half and covers half of the span in the texture.
        const float length = m_axis.GetLength(pair);
        const float span = m_axis.ToCoordinate(m_axis.GetLength(pair));
        const float runEnd = m_position + repeats * length;
        for (unsigned int tile = 0; tile < count; ++tile) {
            if (m_position + length > runEnd)
                Add(runEnd, m_coordinate + span * ((runEnd - m_position) / length));
            else
                Add(m_position + length, m_coordinate + span);
        }
        ++m_region;
    }

    void AddTail(float end)
    {
        m_coordinate = 1.0f - m_axis.ToCoordinate(m_axis.GetTotal() - m_axis.GetEnd(m_axis.GetPairCount() - 1));
        Add(end, 1.0f);
    }

private:
    void Add(float positionEnd, float coordinateEnd)
    {
        m_segments.Add({m_position, positionEnd, m_coordinate, coordinateEnd, m_region});
        m_position = positionEnd;
    }

    const PatchAxis& m_axis;
    List<TileSegmentInfo>& m_segments;
    float m_position = 0.0f;
    float m_coordinate = 0.0f;
    int32_t m_region = 0;
};

/// `length` is the node's, in pixels on the screen. False when there would be too many segments.
bool TileAxis(const PatchAxis& axis, float length, List<TileSegmentInfo>& segments)
{
    // All pairs repeat equally often. A length of 260 with 40 fixed leaves 220 for the pairs; at
    // 60 stretchable pixels that is about 3.67 repeats, so 4 tiles for each pair, the last one
    // cut.
    const float repeats = (length - axis.GetFixedLength()) / axis.GetStretchableLength();
    const unsigned int tilesPerPair = SaturateCast<unsigned int>(std::ceil(repeats));
    const unsigned int fixedCount = axis.GetRegionCount() - axis.GetPairCount();
    // The product is taken in 64 bits, so a huge tile count cannot wrap round to a small one and
    // pass the limit. On failure the list is left as it was.
    if (uint64_t(tilesPerPair) * axis.GetPairCount() + fixedCount > MaxTileCount)
        return false;

    segments.RemoveAll();
    TileRun run(axis, segments);
    for (unsigned int pair = 0; pair < axis.GetPairCount(); ++pair) {
        if (pair != 0 || axis.HasHead())
            run.AddGap(pair);
        run.AddTiles(pair, repeats, tilesPerPair);
    }
    if (axis.HasTail())
        run.AddTail(length);
    return true;
}

} // namespace

/// The pixels on the screen to a unit of the node.
Vector2 NinePatchSprite::GetAxisScales() const
{
    const Vector3 layoutScale = TransformNode::GetLayoutScale();
    return {Scale.GetValue().x * layoutScale.x, Scale.GetValue().y * layoutScale.y};
}

/// Leaves every index zero. False, with an empty mesh, when there is no memory.
bool NinePatchSprite::ResizeMesh(unsigned int vertexCount, unsigned int quadCount)
{
    m_transparentIndexCount = 0;
    // Emptied first so that Resize fills in zeros again. Regions that are not drawn leave indices
    // unwritten at the end, and as zeros these form triangles of a single vertex, which cover
    // nothing.
    m_indices.RemoveAll();

    const size_t bytes = vertexCount * BytesPerVertex + quadCount * IndicesPerQuad * sizeof(unsigned short);
    if (bytes > m_meshClaim.GetSize() && !m_meshClaim.Resize(bytes)) {
        Trace(TraceLevel::Error, "[NinePatch] No memory is left for the mesh of %s.\n", Name.GetValue());
        m_vertices.Resize(0);
        return false;
    }
    return m_vertices.Resize(vertexCount) && m_indices.Resize(quadCount * IndicesPerQuad);
}

void NinePatchSprite::ProcessNinePatchPair(const PairList& pairs, RealFloat size, int total, RealFloat scale,
                                           List<RealFloat>& coordinates, List<RealFloat>& positions)
{
    StretchAxis(PatchAxis(pairs, total), size, scale, coordinates, positions);
}

void NinePatchSprite::StretchLayout()
{
    const Texture* texture = GetDiffuseMap(MaterialInstance);
    if (!texture)
        return;

    const PatchGrid grid(*this, *texture);
    const Vector2 scale = GetAxisScales();
    LayoutScratch& scratch = GetEmptyScratch();
    StretchAxis(grid.x, Size.GetWidth(), scale.x, scratch.xCoordinates, scratch.xPositions);
    StretchAxis(grid.y, Size.GetHeight(), scale.y, scratch.yCoordinates, scratch.yPositions);

    // Each axis yields at least two positions, so the subtractions below cannot wrap. A head, a
    // pair and a tail on both axes make a grid of 4 by 4 vertices with 9 quads.
    const unsigned int columns = scratch.xPositions.GetCount();
    const unsigned int rows = scratch.yPositions.GetCount();
    if (!ResizeMesh(columns * rows, (columns - 1) * (rows - 1)))
        return;

    const Rectangle image = texture->GetUVCoordinates();
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned int column = 0; column < columns; ++column) {
            m_vertices.Set(row * columns + column, {scratch.xPositions[column], scratch.yPositions[row], 0.0f},
                           ToTexture(image, scratch.xCoordinates[column], scratch.yCoordinates[row]), SpriteNormal);
        }
    }
    IndexRegions(columns, rows);
}

/// A region for which `OpaqueRegions` has no entry is not drawn.
void NinePatchSprite::IndexRegions(unsigned int columns, unsigned int rows)
{
    const List<bool>& opaqueRegions = OpaqueRegions;
    const unsigned int across = columns - 1;
    const unsigned int regionCount = across * (rows - 1);

    unsigned short* out = m_indices.GetData();
    // Transparent regions are written before the opaque ones. The count taken between the passes
    // divides the indices, and GetDrawPasses goes by it.
    for (const bool opaque : {false, true}) {
        for (unsigned int region = 0; region < regionCount && region < opaqueRegions.GetCount(); ++region) {
            // Regions are numbered row by row, as in CalculateRegions. With 4 columns of vertices
            // there are 3 regions across, so region 5 is in row 1, column 2, and its quad is 6,
            // 10, 11, 7.
            const unsigned int corner = columns * (region / across) + region % across;
            if (opaqueRegions[region] == opaque)
                out = WriteQuad(out, corner, corner + columns, corner + columns + 1, corner + 1);
        }
        if (!opaque)
            m_transparentIndexCount = out - m_indices.GetData();
    }
}

bool NinePatchSprite::ConvertPatchPairToTileSegment(const PairList& pairs, RealFloat size, int total, RealFloat scale,
                                                    List<TileSegmentInfo>& segments)
{
    const PatchAxis axis(pairs, total);
    // Without pairs the list stays as it was and the answer is still true, so TileLayout does not
    // turn to stretching on this account but finds no segments for the axis.
    if (!axis.HasPairs()) {
        Trace(TraceLevel::Error,
              "[NinePatch] Invalid 9-patch setting. NinePatchPair count(%d), textureSize size(%d).\n",
              pairs.GetValue().GetCount(), total);
        return true;
    }

    if (scale <= 1.0f && size * scale < axis.GetFixedLength()) {
        Trace(TraceLevel::Error,
              "[NinePatch] Invalid 9-patch setting. Real sprite size(%f) can't fill in texture(%d).\n",
              static_cast<double>(size), total);
        scale = 1.0f;
    }

    if (!TileAxis(axis, size * scale, segments))
        return false;
    // TileAxis works in pixels on the screen, where borders and tiles have their source size.
    // Dividing brings the positions back to the node's units: at scale 2, pixel 45 becomes 22.5.
    for (TileSegmentInfo& segment : segments) {
        segment.positionStart /= scale;
        segment.positionEnd /= scale;
    }
    return true;
}

void NinePatchSprite::TileLayout()
{
    const Texture* texture = GetDiffuseMap(MaterialInstance);
    if (!texture)
        return;

    const Vector2 scale = GetAxisScales();
    LayoutScratch& scratch = GetEmptyScratch();
    const bool fitsAcross = ConvertPatchPairToTileSegment(NinePatchPairX, static_cast<float>(Size.GetWidth()),
                                                          texture->SourceWidth, scale.x, scratch.columns);
    const bool fitsDown = ConvertPatchPairToTileSegment(NintPatchPairY, static_cast<float>(Size.GetHeight()),
                                                        texture->SourceHeight, scale.y, scratch.rows);

    const unsigned int tileCount = scratch.columns.GetCount() * scratch.rows.GetCount();
    // More tiles than the vertex limit allows are replaced by a stretched layout. StretchLayout
    // empties the scratch lists, so the columns and rows must not be read after it.
    if (!fitsAcross || !fitsDown || tileCount > MaxTileCount) {
        StretchLayout();
    } else if (ResizeMesh(tileCount * VerticesPerTile, tileCount)) {
        PlaceTiles(scratch.columns, scratch.rows, texture->GetUVCoordinates());
        // One less than the number of boundaries is the number of regions across.
        IndexTiles(scratch.columns, scratch.rows, GetVertexCount(NinePatchPairX, texture->SourceWidth) - 1);
    }
}

void NinePatchSprite::PlaceTiles(const List<TileSegmentInfo>& columns, const List<TileSegmentInfo>& rows,
                                 const Rectangle& image)
{
    unsigned int vertex = 0;
    // The order of the corners matters: IndexTiles takes four consecutive vertices as one quad,
    // and both methods go through rows and columns in the same order.
    const auto place = [&](float x, float y, float u, float v) {
        m_vertices.Set(vertex++, {x, y, 0.0f}, ToTexture(image, u, v), SpriteNormal);
    };

    for (const TileSegmentInfo& y : rows) {
        for (const TileSegmentInfo& x : columns) {
            place(x.positionStart, y.positionStart, x.coordinateStart, y.coordinateStart);
            place(x.positionStart, y.positionEnd, x.coordinateStart, y.coordinateEnd);
            place(x.positionEnd, y.positionEnd, x.coordinateEnd, y.coordinateEnd);
            place(x.positionEnd, y.positionStart, x.coordinateEnd, y.coordinateStart);
        }
    }
}

/// A region for which `OpaqueRegions` has no entry counts as not opaque.
void NinePatchSprite::IndexTiles(const List<TileSegmentInfo>& columns, const List<TileSegmentInfo>& rows,
                                 unsigned int regionsAcross)
{
    const List<bool>& opaqueRegions = OpaqueRegions;
    const auto isOpaque = [&](const TileSegmentInfo& x, const TileSegmentInfo& y) {
        // All tiles of one pair carry the same region number and share its answer. With 3 regions
        // across, column region 2 in row region 1 is entry 5.
        const uint64_t region = uint64_t(y.region) * regionsAcross + x.region;
        return region < opaqueRegions.GetCount() && opaqueRegions[region];
    };

    unsigned short* out = m_indices.GetData();
    for (const bool opaque : {false, true}) {
        unsigned int corner = 0;
        for (const TileSegmentInfo& y : rows) {
            for (const TileSegmentInfo& x : columns) {
                if (isOpaque(x, y) == opaque)
                    out = WriteQuad(out, corner, corner + 1, corner + 2, corner + 3);
                // Moves on in both passes and for skipped tiles as well, because the vertices are
                // there for every tile.
                corner += VerticesPerTile;
            }
        }
        if (!opaque)
            m_transparentIndexCount = out - m_indices.GetData();
    }
}

} // namespace lumora::zandel
