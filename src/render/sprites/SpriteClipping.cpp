// How a sprite's polygon is cut down to its masks.

#include <lumora/render/sprites/Sprite.h>

#include <lumora/render/effects/Mask.h>
#include <lumora/scene/content/Host.h>

namespace lumora::zandel {

namespace {

using ClipResult = Math::ClipResult;

/// Whichever way the polygon winds.
Vector3 GetInwardNormal(const Vector3& previous, const Vector3& start, const Vector3& end)
{
    // Crossing with the edge twice cancels the sign that the winding gives a single cross product.
    // With previous (0,1), start (0,0) and end (1,0), the first product is (0,0,1) and the second
    // (0,1,0), which points back towards previous.
    const Vector3 edge = end - start;
    Vector3 normal = Vector3::Cross(Vector3::Cross(end - previous, edge), edge);
    normal.Normalize();
    return normal;
}

// Cuts by one mask edge after another, which gives the right shape for a convex mask alone. It
// stops as soon as nothing is left.
SpriteVertexList ClipToPolygon(SpriteVertexList polygon, const List<Vector3>& corners)
{
    SpriteVertexList clipped;
    const unsigned int count = corners.GetCount();
    for (unsigned int i = 0; i < count && !polygon.IsEmpty(); ++i) {
        const Vector3& start = corners[i];
        const Vector3& end = corners[(i + 1) % count];
        // Adding `count` before subtracting keeps the unsigned index from wrapping: with three
        // corners, corner 0 is preceded by (0 + 3 - 1) % 3 = 2.
        const Vector3 normal = GetInwardNormal(corners[(i + count - 1) % count], start, end);

        ClipResult::Enum result = ClipResult::Clipped;
        // After the swap this list holds the previous pass's input, so it is emptied first.
        clipped.Resize(0);
        Math::ClipPlane(start, end, normal, polygon, clipped, result);
        std::swap(polygon, clipped);
    }
    return polygon;
}

} // namespace

// `Clipped` means that a convex mask was applied, even if it covered the whole polygon.
ClipResult::Enum Sprite::ClipToMask(const Mask* mask)
{
    if (Vertices.IsEmpty())
        return ClipResult::Empty;

    const bool convex = mask && mask->Type == MaskType::ConvexPolygon;
    if (convex && mask->GetMaskVertices().IsEmpty())
        return ClipResult::Unclipped;

    // A resize does not fit, and only the fit that is in force can be undone afterwards.
    UpdateGeometry();
    if (!convex)
        return ClipResult::Unclipped;

    // A collapsed sprite has flattened vertices, and storing those would destroy the shape that
    // the source keeps.
    if (SpriteVertexList clipped = ClipToPolygon(Vertices, mask->GetMaskVertices());
        !clipped.IsEmpty() && !IsCollapsed()) {
        TakeClippedAsSource(clipped);
        UpdateGeometry();
    }
    return ClipResult::Clipped;
}

// Undoes the fit, since the next `UpdateGeometry` applies it again. With scale 0.5 and offset 25,
// a clipped x of 40 is stored as 30 and fitted back to 40.
void Sprite::TakeClippedAsSource(SpriteVertexList& clipped)
{
    const auto [scale, offset] = GetSpriteTransformer(GetTexture());
    for (Vector3& position : clipped.Positions) {
        position.x = (position.x - offset.x) / scale.x;
        position.y = (position.y - offset.y) / scale.y;
    }
    GetStoredSource() = std::move(clipped);
    // Otherwise the next restore would build the plain rectangle again and lose the cut.
    m_rectangleSource = false;
}

// Masks add up, because each cut becomes the source for the next one.
ClipResult::Enum Sprite::ClipToMasks()
{
    ClipResult::Enum overall = ClipResult::Unclipped;
    for (const Ref<Mask>& mask : m_masks) {
        if (const ClipResult::Enum result = ClipToMask(mask.Get()); result != ClipResult::Unclipped)
            overall = result;
        if (overall == ClipResult::Empty)
            break;
    }

    Dirty::SetDirty();
    return overall;
}

} // namespace lumora::zandel
