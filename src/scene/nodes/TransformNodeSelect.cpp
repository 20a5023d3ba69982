// Hit tests.

#include <lumora/scene/nodes/TransformNode.h>

#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/effects/Mask.h>

namespace lumora::zandel {

namespace {

// Goes into the hit and the depth when the projection fails; the earlier exits of IsSelect leave
// both as they were.
constexpr float NoHit = -1.0f;

// The first factor is widened to 64 bits before the multiplication, so the product of two
// saturated 32-bit values cannot overflow.
int64_t MultiplyWholePixels(float a, float b)
{
    return int64_t{SaturateCast<int32_t>(a)} * SaturateCast<int32_t>(b);
}

/// Whether a ray from `point` along the y axis crosses the edge.
bool Crosses(const Vector2& point, const Vector2& from, const Vector2& to)
{
    // An edge covers its right end but not its left one. Of two edges that run on through a corner
    // at x = 10, only the one that ends there counts for a point at x = 10, so the corner is not
    // counted twice. A vertical edge never crosses.
    if ((to.x < point.x) != (point.x <= from.x))
        return false;

    const Vector2& left = to.x > from.x ? from : to;
    const Vector2& right = to.x > from.x ? to : from;
    // Compares the point with the edge's height at point.x, multiplied out to avoid a division.
    // For an edge from (0, 0) to (10, 10) and the point (4, 2) this is 20 < 40, a crossing.
    return MultiplyWholePixels(right.x - left.x, point.y - left.y) <
           MultiplyWholePixels(point.x - left.x, right.y - left.y);
}

// An odd number of crossings means inside, whichever way round the corners run. Starting from the
// last corner closes the outline.
bool IsInQuadrilateral(const Vector2& point, const Vector2 (&corners)[4])
{
    bool inside = false;
    const Vector2* previous = &corners[3];
    for (const Vector2& corner : corners) {
        inside ^= Crosses(point, *previous, corner);
        previous = &corner;
    }
    return inside;
}

} // namespace

bool TransformNode::IsSelect(GraphicsDevice& device, const SizeT<int>& size, Vector2& hit, RealFloat& depth)
{
    if (!Visible)
        return false;

    device.SetCameraDepth(TwoDimension);
    const Vector2 point = device.GetSelectionPoint();
    const float width = static_cast<float>(size.width);
    const float height = static_cast<float>(size.height);
    const auto project = [&](float x, float y) { return device.ProjectCoordinate(m_worldMatrix, {x, y, 0.0f, 1.0f}); };
    const Vector2 corners[] = {project(0.0f, 0.0f), project(width, 0.0f), project(width, height),
                               project(0.0f, height)};
    if (!IsInQuadrilateral(point, corners))
        return false;

    if (!device.HitProjection(m_worldMatrix, {}, {width, 0.0f, 0.0f}, {0.0f, height, 0.0f}, hit, depth)) {
        hit = {NoHit, NoHit};
        depth = NoHit;
        return false;
    }

    // The hit comes as fractions of the two edges, so 0.25 across a width of 200 becomes 50. The
    // masks are tested in these local units.
    hit = {hit.x * width, hit.y * height};
    return MaskSelectDetect({hit.x, hit.y, depth});
}

bool TransformNode::MaskSelectDetect(const Vector3& point)
{
    // A loop, because a file decides how long a chain of layer parents is, and whether it ends at all.
    TransformNode* node = this;
    Vector3 local = point;
    for (unsigned visited = 1; node->IsInsideOwnMasks(local); ++visited) {
        Node* above = node->GetImmediateParent();
        // The chain ends at the top, at a node of another kind, or where it leads back to this
        // node; the masks passed so far then decide.
        if (!above || above == this || !above->Is(NodeKind::Transform))
            return true;

        // The masks of the node above are tested in its own space, so the point is carried there
        // first.
        local = node->m_localMatrix * local;
        node = static_cast<TransformNode*>(above);
        // The parent goes on with its own chain of layer parents, so the recursion is one call
        // deep for each level of the tree.
        if (node == GetParent())
            return node->MaskSelectDetect(local);
        // Ends a loop that does not lead through this node: with three children under the parent,
        // at most three nodes are tested.
        if (visited >= GetParent()->GetChildren().GetCount())
            return true;
    }
    return false;
}

bool TransformNode::IsInsideOwnMasks(const Vector3& point) const
{
    // The point has to lie in every mask; a node without masks lets every point through.
    for (const Ref<Mask>& mask : m_masks) {
        if (!mask->PointInMask(point, GetLayoutScale()))
            return false;
    }
    return true;
}

} // namespace lumora::zandel
