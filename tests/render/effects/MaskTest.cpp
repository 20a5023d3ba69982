/*
 * Checks how a mask chooses its keyframe, classifies its outline, decides whether a point lies
 * inside and survives a round trip through stored bytes. Frames are set through Update, and the
 * keyframe chosen there selects the vertices and normals that later hit tests use.
 */
#include "support/ContentBytes.h"
#include "support/MathAssertions.h"
#include "support/SceneBuilder.h"

namespace lumora::test {
namespace {

using namespace zandel;
using namespace content;

constexpr Vector3 Unscaled(1, 1, 1);

// The frame is the third argument of Update; the time before it stays zero, so the keyframe
// depends on the frame alone.
void GoToFrame(Mask& mask, float frame)
{
    GraphicsDevice device;
    mask.Update(device, 0.0f, frame, false);
}

TEST(Mask, PicksTheKeyframeThatHasBegunLast)
{
    Mask mask;
    GoToFrame(mask, 5);
    EXPECT_EQ(mask.GetCurrentKeyframe(), 0u);

    mask.Keyframes = List<RealFloat>{0.0f, 10.0f, 20.0f};
    // Covers a frame between two keyframes, past the last, before the first, exactly on one and
    // far out of range. Frame 10 already belongs to the keyframe at 10.
    for (const auto& [frame, keyframe] : {std::pair{15.0f, 1u}, {25.0f, 2u}, {-5.0f, 0u}, {10.0f, 1u}, {1e20f, 2u}}) {
        GoToFrame(mask, frame);
        EXPECT_EQ(mask.GetCurrentKeyframe(), keyframe) << frame;
    }
}

TEST(Mask, AConvexPolygonGetsInwardNormalsAndContainsWhatIsStrictlyInside)
{
    const Ref<Mask> mask = MakeSquareMask(0, 1);
    EXPECT_EQ(mask->Type.GetValue(), 1);
    // The first edge runs along x from the origin, so its inward normal points up along y, while
    // the plane entry holds the edge's direction.
    EXPECT_TRUE(IsNear(mask->MaskNormals.GetValue()[0][0], {0, 1, 0}));
    EXPECT_TRUE(IsNear(mask->MaskPlanes.GetValue()[0][0], {1, 0, 0}));

    EXPECT_TRUE(mask->PointInMask({0.5f, 0.5f, 0}, Unscaled));
    // The scale applies to the mask, not the point: the square shrinks to a side of 0.25 and no
    // longer reaches 0.5.
    EXPECT_FALSE(mask->PointInMask({0.5f, 0.5f, 0}, {0.25f, 0.25f, 1}));
    EXPECT_FALSE(mask->PointInMask({1, 0.5f, 0}, Unscaled));
    // With a type that is neither 1 (convex) nor 2 (triangles) nothing is hit.
    mask->Type = 3;
    EXPECT_FALSE(mask->PointInMask({0.5f, 0.5f, 0}, Unscaled));
}

TEST(Mask, AConcaveShapeIsReadAsTriangles)
{
    Mask mask;
    mask.MaskVertices.GetValue().Add({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    mask.GenerateNormals();
    EXPECT_EQ(mask.Type.GetValue(), 2);

    // Two triangles of opposite winding share the diagonal, and the seventh vertex is a leftover
    // that completes no triangle. The point (2, 2) lies on that diagonal, strictly inside neither,
    // and so misses.
    mask.MaskVertices.GetValue()[0] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {9, 9, 0}};
    EXPECT_TRUE(mask.PointInMask({3, 1, 0}, Unscaled));
    EXPECT_TRUE(mask.PointInMask({1, 3, 0}, Unscaled));
    EXPECT_FALSE(mask.PointInMask({2, 2, 0}, Unscaled));
    EXPECT_FALSE(mask.PointInMask({5, 1, 0}, Unscaled));
    // Scaling x by 2 is like testing (2.5, 1) against the unscaled shape, which lies in the first
    // triangle.
    EXPECT_TRUE(mask.PointInMask({5, 1, 0}, {2, 1, 1}));
}

TEST(Mask, AKeyframeWithoutVerticesOrNormalsIsNeverHit)
{
    const Ref<Mask> mask = MakeSquareMask(0, 1);
    mask->Keyframes = List<RealFloat>{0.0f, 1.0f, 2.0f, 3.0f};
    // Keyframe 1 gets vertices but no normals, keyframe 2 an empty list, and keyframe 3 has no
    // entry at all.
    mask->MaskVertices.GetValue().Add(mask->MaskVertices.GetValue()[0]);
    mask->MaskVertices.GetValue().Emplace();
    for (const float frame : {1.0f, 2.0f, 3.0f}) {
        GoToFrame(*mask, frame);
        EXPECT_FALSE(mask->PointInMask({0.5f, 0.5f, 0}, Unscaled)) << frame;
    }
    EXPECT_TRUE(mask->GetMaskVertices().IsEmpty());
}

TEST(Mask, LoadsAnUnsetTypeAsTrianglesAndSavesItsPropertiesInOrder)
{
    const auto record = [](int type) {
        return Tag("Mask", PropertyTag("Opacity", Raw(0.5f)) + PropertyTag("Mode", Raw(4)) +
                               PropertyTag("Type", Raw(type)) + PropertyTag("Keyframes", Raw(7.0f)) +
                               PropertyRecords("MaskVertices", Tag("Value", Attribute("item", Raw(1.0f, 2.0f, 3.0f)))) +
                               PropertyRecords("MaskNormals", {}) + PropertyRecords("MaskPlanes", {}));
    };
    Mask loaded;
    ASSERT_TRUE(loaded.Load(*Open(record(0))));
    Mask copy(loaded);
    // The record went in with type 0 and must come out with type 2, otherwise byte for byte the
    // same.
    EXPECT_EQ(SavedBy(copy), record(2));
}

} // namespace
} // namespace lumora::test
