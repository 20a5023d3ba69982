/*
 * Checks the numeric types: saturating casts, fixed-point conversion, vectors, quaternions,
 * matrices and their factors, lines, planes, and the source of unique transform names. Results are
 * compared exactly where the arithmetic has to be reproducible and through IsNear where rounding
 * is allowed. Random matrices come from a generator with its default seed, so each run sees the
 * same ones. Compose builds a matrix from known factors, which the decomposition tests then expect
 * to get back.
 */
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/math/Line2D.h>
#include <lumora/foundation/math/Math.h>
#include <lumora/foundation/math/Matrix4Decomposition.h>
#include <lumora/foundation/math/Rectangle.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/foundation/math/Size.h>
#include <lumora/foundation/math/TransformStamp.h>

#include "support/MathAssertions.h"

#include <random>

namespace lumora::test {
namespace {

constexpr float RootHalf = 0.70710678f;

static_assert(Color::Black.alpha == 1.0f && Color::None.alpha == 0.0f && Color() == Color::White);
// The conversion drops 16 fraction bits: 3 << 31 is 1.5 with 32 of them, and 98304 is 1.5 * 65536.
static_assert(RealFixed(DoubleRealFixed(3ll << 31)).GetBits() == 98304);
static_assert(RealFixed(DoubleRealFixed(-(1ll << 32))).GetBits() == -65536);

// Advances the caller's generator, so successive calls give different matrices.
Matrix4 RandomMatrix(std::mt19937& random)
{
    Matrix4 matrix;
    for (RealFloat& element : matrix.m)
        element = std::uniform_real_distribution(-2.0f, 2.0f)(random);
    return matrix;
}

Matrix4 Compose(const Vector3& scale, const Quaternion& rotation, const Vector3& translation)
{
    Matrix4 matrix = Matrix4::FromScale(scale);
    matrix.Rotate(rotation);
    // Set last, because Rotate would turn a translation that was already there.
    matrix.SetTranslation(translation);
    return matrix;
}

TEST(SaturateCast, ClampsWhatACastLeavesUndefined)
{
    EXPECT_EQ(SaturateCast<int>(-2.9f), -2);
    EXPECT_EQ(SaturateCast<int>(3e9f), INT32_MAX);
    EXPECT_EQ(SaturateCast<int>(-INFINITY), INT32_MIN);
    // NaN fails every comparison with a limit, so it needs a case of its own and gives 0.
    EXPECT_EQ(SaturateCast<int>(NAN), 0);
    EXPECT_EQ(SaturateCast<unsigned>(-1.0f), 0u);
    EXPECT_EQ(SaturateCast<uint8_t>(255.9), 255);
    // 2^63 is one more than INT64_MAX, which itself rounds up to 2^63 as a double. A test for
    // being greater than that limit would let the value through.
    EXPECT_EQ(SaturateCast<int64_t>(0x1p63), INT64_MAX);
}

TEST(Vector3, NormalizeAnswersTheLengthAndLeavesZeroAlone)
{
    Vector3 vector(3, 0, 4), zero;
    EXPECT_EQ(vector.Normalize(), 5.0f);
    EXPECT_TRUE(IsNear(vector, {0.6f, 0, 0.8f}));
    // Dividing by a length of zero would fill the vector with NaN, so it is left as it is and 0 is
    // returned.
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, Vector3());
}

TEST(Quaternion, NormalizeLeavesZeroAlone)
{
    Quaternion doubled(0, 0, 0, 2), zero(0, 0, 0, 0);
    doubled.Normalize();
    zero.Normalize();
    EXPECT_EQ(doubled, Quaternion());
    EXPECT_EQ(zero, Quaternion(0, 0, 0, 0));
}

TEST(Matrix4, ProductRoundsLikeTheScalarSumAndMayOverwriteItsInputs)
{
    std::mt19937 random;
    const Matrix4 a = RandomMatrix(random), b = RandomMatrix(random);
    Matrix4 expected;
    for (int j = 0; j < 16; j += 4) {
        // The order of the sum matters, as the comparison below is exact: a fused multiply-add or
        // another grouping could change the last bit.
        for (int i = 0; i < 4; ++i)
            expected[j + i] = b[i] * a[j] + b[4 + i] * a[j + 1] + b[8 + i] * a[j + 2] + b[12 + i] * a[j + 3];
    }

    Matrix4 intoA = a, intoB = b;
    // The result goes over the first input, then over the second. Storing elements before all
    // inputs are read would spoil the later ones.
    Matrix4Multiply(intoA, b, intoA);
    Matrix4Multiply(a, intoB, intoB);
    EXPECT_EQ(intoA, expected);
    EXPECT_EQ(intoB, expected);
    EXPECT_EQ(b * Vector4(a[0], a[1], a[2], a[3]), Vector4(expected[0], expected[1], expected[2], expected[3]));
}

TEST(Matrix4, RotateTurnsTheTranslationTooAndIgnoresTheQuaternionsLength)
{
    Matrix4 matrix = Matrix4::FromTranslation({1, 0, 0});
    // Equal z and w make a quarter turn about z, whatever their size. The point (1, 1, 5) first
    // moves to (2, 1, 5) and then turns to (-1, 2, 5); an unturned translation would give (0, 1,
    // 5).
    matrix.Rotate({0, 0, 3, 3});
    EXPECT_TRUE(IsNear(matrix * Vector3(1, 1, 5), {-1, 2, 5}));
}

TEST(Matrix4, InverseUndoesAnyRegularMatrix)
{
    std::mt19937 random;
    for (int round = 0; round < 20; ++round) {
        const Matrix4 matrix = RandomMatrix(random);
        Matrix4 inverse = matrix;
        ASSERT_TRUE(inverse.Invert());
        // The tolerance is wide because a random matrix can lie close to a singular one, which
        // magnifies rounding errors.
        EXPECT_TRUE(IsNear(Matrix4Multiply(matrix, inverse), Matrix4::Identity, 1e-3f));
    }
}

TEST(Matrix4, SmallScalesCountAsSingular)
{
    Matrix4 out;
    // The determinant is 0.04 cubed, or 0.000064, and counts as zero, while 0.05 cubed, or
    // 0.000125, does not. The last check has a negative determinant, so the magnitude decides.
    EXPECT_FALSE(Matrix4::FromScale({0.04f, 0.04f, 0.04f}).GetInverse(out));
    // A NaN determinant has to be refused too, though it compares as neither smaller nor larger
    // than a limit.
    EXPECT_FALSE(Matrix4::FromScale({NAN, 1, 1}).GetInverse(out));
    EXPECT_EQ(out, Matrix4::Identity);
    EXPECT_TRUE(Matrix4::FromScale({0.05f, 0.05f, -0.05f}).GetInverse(out));
}

TEST(Matrix4Decomposition, GivesBackTheFactorsWhicheverComponentLeads)
{
    // In the first rotation z and w are equal; in the others x, y and z lead in turn. Reading a
    // quaternion from a matrix usually branches on the largest component, so each branch gets a
    // case.
    for (Quaternion rotation : {Quaternion(0, 0, RootHalf, RootHalf), Quaternion(-9, 2, 1, 1), Quaternion(1, -9, 2, 1),
                                Quaternion(2, 1, -9, 1)}) {
        // Compose accepts any length, but the comparison with the unit quaternion that comes back
        // needs this.
        rotation.Normalize();
        Matrix4Decomposition factors;
        ASSERT_TRUE(ComputeRotationAndScale(Compose({2, 3, 4}, rotation, {1, 2, 3}), factors));
        EXPECT_TRUE(IsNear(factors.scale, {2, 3, 4}));
        EXPECT_TRUE(IsNear(factors.reciprocalScale, {0.5f, 1.0f / 3, 0.25f}));
        EXPECT_TRUE(IsNear(factors.rotation, rotation));
        EXPECT_TRUE(IsNear(factors.inverseRotation, rotation.GetConjugate()));
        EXPECT_EQ(factors.translation, Vector3(1, 2, 3));
    }
}

TEST(Matrix4Decomposition, MirrorsGivePositiveScalesAndFlatMatricesFail)
{
    Matrix4Decomposition factors;
    ASSERT_TRUE(ComputeRotationAndScale(Matrix4::FromScale({-2, 1, 1}), factors));
    // The sign of the mirrored axis is not reported: -2 comes back as 2.
    EXPECT_TRUE(IsNear(factors.scale, {2, 1, 1}));

    // A scale of 0 on y flattens the matrix. The call fails with zero scales and the identity
    // rotation, yet still delivers the translation.
    EXPECT_FALSE(ComputeRotationAndScale(Compose({1, 0, 1}, {0, 1, 0, 0}, {1, 2, 3}), factors));
    EXPECT_EQ(factors.scale, Vector3());
    EXPECT_EQ(factors.rotation, Quaternion());
    EXPECT_EQ(factors.translation, Vector3(1, 2, 3));
}

TEST(Line2D, MeasuresSignedDistances)
{
    const Line2D vertical({0, 0}, {0, 2}), diagonal({0, 1}, {1, 2});
    EXPECT_TRUE(vertical.IsVerticalLine());
    // The line runs upwards, so points to its right have negative distances and points to its left
    // positive ones.
    EXPECT_EQ(vertical.DistanceToPoint({3, 7}), -3.0f);
    // The side test has a tolerance: half a unit away still counts as on the line, one and a half
    // units do not.
    EXPECT_EQ(vertical.GetSideOfLine({0.5f, 0}), Line2D::Side::OnLine);
    EXPECT_EQ(vertical.GetSideOfLine({1.5f, 0}), Line2D::Side::Negative);
    EXPECT_EQ(vertical.GetSideOfLine({-1e30f, 0}), Line2D::Side::Positive);
    // The line is y = x + 1. From (2, 1) the perpendicular step (-1, 1) meets it at (1, 2).
    EXPECT_TRUE(IsNear(diagonal.GetProjectPoint({2, 1}), {1, 2}));
    EXPECT_TRUE(IsNear(diagonal.Intersection(diagonal.GetPerpendicularLine({2, 1})), {1, 2}));
}

TEST(Line2D, FindsParallelsAndCrossings)
{
    const Line2D vertical({1, 0}, {1, 2}), horizontal({0, 3}, {5, 3});
    // A default line counts as parallel to a vertical one.
    EXPECT_TRUE(vertical.IsParallel(Line2D()));
    EXPECT_TRUE(horizontal.IsParallel({{0, 0}, {1, 0}}));
    EXPECT_FALSE(vertical.IsParallel(horizontal));
    EXPECT_FALSE(horizontal.IsParallel(vertical));

    Vector2 crossing;
    // The lines cross at (1, 3). The segment ends 0.0005 short of that and is still accepted,
    // while the next one, 0.002 short, is refused.
    EXPECT_TRUE(vertical.Intersection(horizontal, {1, 2.9995f}, {1, 0}, crossing));
    EXPECT_FALSE(vertical.Intersection(horizontal, {1, 0}, {1, 2.998f}, crossing));
    EXPECT_EQ(crossing, Vector2(1, 3));
    // A line has no single crossing with itself, so this fails although the segment lies on it.
    EXPECT_FALSE(vertical.Intersection(vertical, {1, 0}, {1, 2}, crossing));
}

TEST(Math, TestsPointsAndSegmentsAgainstPlanes)
{
    const Vector3 up(0, 1, 0);
    // A point exactly on the plane does not count as in front of it.
    EXPECT_FALSE(Math::PointPlaneTest({5, 2, 0}, {0, 2, 0}, up));
    EXPECT_TRUE(Math::PointPlaneTest({5, 2.001f, 0}, {0, 2, 0}, up));
    // The second vector is an end point and not a direction: between y = 1 and y = 5, the plane y
    // = 2 lies at (2 - 1) / (5 - 1) = 0.25.
    EXPECT_EQ(Math::PointPlaneIntersectionParametric({0, 1, 0}, {0, 5, 0}, up, 2.0f), 0.25f);
}

TEST(TransformStampTest, NoTwoSourcesEverHandOutTheSameName)
{
    TransformStamp first;
    EXPECT_EQ(first.Get(), TransformStamp::None);
    const uint64_t start = first.Next();
    TransformStamp second;
    const uint64_t other = second.Next();
    // A copy starts without a name, since taking over the original's would let two sources show
    // the same one.
    const TransformStamp copy = first;
    EXPECT_EQ(copy.Get(), TransformStamp::None);

    // Far enough to run out of the first block of names.
    uint64_t previous = start;
    for (int i = 0; i < (1 << 24) + 2; ++i) {
        const uint64_t name = first.Next();
        // The name held by second is the one that first could run into if it simply counted on
        // past its own block.
        if (name == other || name == TransformStamp::None || name == previous) {
            ADD_FAILURE() << "name " << i << " is " << name;
            // Stops at the first failure, which could otherwise repeat over millions of rounds.
            break;
        }
        previous = name;
    }
    EXPECT_EQ(first.Get(), previous);
    EXPECT_NE(second.Next(), previous);
}

} // namespace
} // namespace lumora::test
