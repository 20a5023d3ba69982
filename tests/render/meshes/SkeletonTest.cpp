/*
 * Checks how skeletons turn bone transformations into matrices, how animations sample and blend
 * keyframes, and how both are matched, loaded and saved. Sampled bones are relative to the bind
 * pose, and EvaluateSpaces combines them along the parents. The loading tests put malformed
 * entries next to one good entry, which must be the sole one to reach the library.
 */
#include "MeshFixture.h"

#include "support/TraceCapture.h"

namespace lumora::test {
namespace {

using SkeletonTest = EngineTest;
using SkeletalAnimationTest = EngineTest;

const Matrix4 Identity;
const Matrix4 Shift = Matrix4::FromTranslation({1.0f, 2.0f, 3.0f});

// The bind pose and its inverse have to cancel out, even for a pose with rotation and uneven
// scaling.
TEST_F(SkeletonTest, IdentityTransformationsGiveIdentitySpacesWhateverTheBindPose)
{
    const auto skeleton = MakeChain(2);
    const Matrix4 pose[] = {Matrix4Multiply(Shift, Matrix4::FromRotation(QuarterTurnX)),
                            Matrix4Multiply(Matrix4::FromScale({2.0f, 3.0f, 4.0f}), Shift)};
    skeleton->SetBindPose(pose);

    const Bone transforms[2];
    // Filled with something other than the identity, so that matrices left unwritten would be
    // noticed.
    Matrix4 spaces[] = {Shift, Shift};
    skeleton->EvaluateSpaces(transforms, spaces);
    EXPECT_TRUE(IsNear(spaces[0], Identity));
    EXPECT_TRUE(IsNear(spaces[1], Identity));
}

TEST_F(SkeletonTest, ABoneTurnsAboutItsOwnJointThenMovesAndCarriesItsChildren)
{
    const Bone transforms[] = {Moved(0.0f, 0.0f, 5.0f), {QuarterTurnZ, {10.0f, 0.0f, 0.0f}}, Moved(1.0f)};
    Matrix4 spaces[3];
    MakeChain(3)->EvaluateSpaces(transforms, spaces);

    const Vector3 tip(3.0f, 0.0f, 0.0f);
    EXPECT_TRUE(IsNear(spaces[0] * tip, {3.0f, 0.0f, 5.0f}));
    // Bone 1 has its joint at x = 1. The tip is 2 away from it, swings to (1, 2, 0), moves by 10
    // to (11, 2, 0) and gets z = 5 from its parent.
    EXPECT_TRUE(IsNear(spaces[1] * tip, {11.0f, 2.0f, 5.0f}));
    // Bone 2 first moves the tip to x = 4, 3 away from the joint of bone 1, whose turn then takes
    // it to y = 3.
    EXPECT_TRUE(IsNear(spaces[2] * tip, {11.0f, 3.0f, 5.0f}));
}

TEST_F(SkeletonTest, SurvivesWhatAHostLeavesUndefined)
{
    Skeleton skeleton;
    // With no bones nothing is read or written, so null pointers are accepted.
    skeleton.EvaluateSpaces(nullptr, nullptr);

    // No bind pose, a parent that is no bone, and rotations of length 0 and 2.
    skeleton.SetBones({{0, 0}, {1, 99}});
    const Bone transforms[] = {{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}}, {{0.0f, 0.0f, 2.0f, 0.0f}, {}}};
    Matrix4 spaces[2];
    skeleton.EvaluateSpaces(transforms, spaces);
    // A rotation of length 0 counts as none, which leaves the translation alone.
    EXPECT_EQ(spaces[0], Shift);
    // The rotation of length 2 is normalized to a half turn about z. Used as it is, it would scale
    // as well. The shift of bone 0 is absent because parent 99 makes this bone a root.
    EXPECT_EQ(spaces[1], Matrix4::FromScale({-1.0f, -1.0f, 1.0f}));

    const Matrix4 pose[] = {Shift, Matrix4::FromScale({0.04f, 0.04f, 0.04f})};
    skeleton.SetBindPose(pose);
    EXPECT_EQ(skeleton.GetInverseBindPose()[0], Matrix4::FromTranslation({-1.0f, -2.0f, -3.0f}));
    // The determinant is 0.04 cubed, or 0.000064. That is treated as not invertible, and the
    // matrix is kept as it is rather than becoming a scale of 25.
    EXPECT_EQ(skeleton.GetInverseBindPose()[1], pose[1]);
}

TEST_F(SkeletonTest, MatchesByNameAndHierarchy)
{
    const auto skeleton = MakeChain(2);
    skeleton->ID = 4;
    skeleton->Name = String(u"rig");
    // The copy takes over bones and poses but neither the ID nor the name, which is why it does
    // not match until it is given the name.
    const Ref<Skeleton> copy = new Skeleton(*skeleton);
    EXPECT_EQ(copy->GetID(), 0u);
    EXPECT_EQ(copy->GetInverseBindPose()[1], skeleton->GetInverseBindPose()[1]);

    TraceCapture traces(false);
    // The flag asks for a trace: both calls fail on the name, yet the text at the end contains
    // that message once.
    EXPECT_FALSE(skeleton->Matches(copy, false));
    EXPECT_FALSE(skeleton->Matches(copy, true));
    copy->Name = String(u"rig");
    EXPECT_TRUE(skeleton->Matches(copy, true));

    const SkeletalTypes::BoneInfo root = skeleton->GetBone(0);
    const std::pair<List<SkeletalTypes::BoneInfo>, bool> cases[] = {
        {{root, {1, 0, u"renamed"}}, true}, {{root}, false}, {{root, {1, 1}}, false}, {{root, {2, 0}}, false}};
    for (const auto& [bones, matches] : cases) {
        copy->SetBones(bones);
        EXPECT_EQ(skeleton->Matches(copy, true), matches);
    }
    EXPECT_EQ(traces.GetText(), "skeleton name mismatch, expecing rig found \n"
                                "skeleton bone count mismatch, expecing 2 found 1\n"
                                "Bone index mismatch\nBone index mismatch\n");
}

TEST_F(SkeletonTest, LoadsTheBonesOfEveryStampAndSavesTheCurrentForm)
{
    // 66 units fill the name field of an old record completely and leave no room for a terminator,
    // so the reader has to stop at the field's end.
    const std::u16string longest(66, u'x');
    // Parents are positions in the list, not stored indices: bone 9 has parent 1, which is the
    // bone with index 8.
    const Bytes named = Raw(3) + StoredBone(7, ~0u, u"hip") + StoredBone(8, 0, u"") + StoredBone(9, 1, longest);
    // The five bytes at the end are less than a whole record and must be ignored.
    const Bytes legacy =
        StoredLegacyBone(7, ~0u, u"hip") + StoredLegacyBone(8, 0, u"") + StoredLegacyBone(9, 1, longest) + "spare";
    // The inverses are deliberately not those of the pose: they are taken as they are stored.
    const Bytes pose = Raw(Identity, Shift, Identity), inverses = Raw(Shift, Shift, Identity);

    for (uint32_t stamp = 0; stamp <= CurrentStamp; ++stamp) {
        SCOPED_TRACE(stamp);
        Skeleton skeleton;
        ASSERT_TRUE(skeleton.Load(*Open(SkeletonTag(3, stamp <= 14 ? legacy : named, pose, inverses), stamp)));
        ASSERT_EQ(skeleton.GetBoneCount(), 3u);
        EXPECT_TRUE(skeleton.GetBone(0).name == String(u"hip"));
        EXPECT_EQ(skeleton.GetBone(2).parentIndex, 1u);
        EXPECT_EQ(skeleton.GetInverseBindPose()[0], Shift);
        EXPECT_EQ(SavedBy(skeleton), SkeletonTag(3, named, pose, inverses));
    }

    const Bytes empty = SkeletonTag(3, Raw(0), {}, {});
    const auto skeleton = MakeChain(2);
    ASSERT_TRUE(skeleton->Load(*Open(empty)));
    // Loading replaces the previous contents: the two bones and poses of the chain must not show
    // up in the saved bytes.
    EXPECT_EQ(SavedBy(*skeleton), empty);
}

TEST_F(SkeletonTest, AnEntryThatDoesNotFitTogetherIsPassedOver)
{
    const Bytes root = StoredBone(0, 0, u"a"), bones = Raw(2) + root + StoredBone(1, 0, u"b");
    const Bytes one = Raw(Identity), two = one + one;
    // In order: a count and a name length far beyond the data, a parent that comes later, a bone
    // that is its own parent, a pose or an inverse for one bone of two, no pose, and no bones at
    // all. The root may name itself as its parent, as the good entry does.
    Bytes entries = SkeletonTag(1, Raw(~0u) + root, two, two) + SkeletonTag(2, Raw(1, 0, 0, ~0u), two, two) +
                    SkeletonTag(3, Raw(2) + root + StoredBone(1, 2, u"b"), two, two) +
                    SkeletonTag(8, Raw(2) + root + StoredBone(1, 1, u"b"), two, two) + SkeletonTag(4, bones, one, two) +
                    SkeletonTag(5, bones, two, one) + SkeletonTag(6, bones, {}, two) +
                    Tag("Skeleton", "Skeleton", PropertyTag("ID", Raw(7)));
    // Cuts the bone data after each possible byte, so every length check on the way through
    // counts, numbers and names is hit.
    for (uint32_t size = 0; size < bones.size(); ++size)
        entries += SkeletonTag(100 + size, bones.substr(0, size), two, two);

    // The good entry comes last, which shows that loading carries on after the bad ones and still
    // reports success.
    ASSERT_TRUE(LoadLibraryTags(Tag("SkeletonLibrary", entries + SkeletonTag(9, bones, two, two))));
    EXPECT_EQ(Libraries().GetCurrentSkeletonLibrary()->GetCount(), 1u);
    EXPECT_TRUE(Libraries().GetCurrentSkeletonLibrary()->Find(9));
}

TEST_F(SkeletalAnimationTest, FindsTheKeyframesAroundAPosition)
{
    const auto animation = MakeAnimation({{Moved(1.0f)}, {Moved(2.0f)}, {Moved(4.0f)}, {Moved(8.0f)}});
    EXPECT_EQ(animation->GetLength(), 4.0f);

    const struct {
        float t;
        unsigned int index;
        float fraction, x;
    } cases[] = {{-0.5f, 0, 1.0f, 1.0f}, {0.5f, 0, 0.5f, 1.5f},     {2.0f, 2, 1.0f, 4.0f}, {2.25f, 2, 0.25f, 5.0f},
                 {3.0f, 3, 1.0f, 8.0f},  {3.5f, 3, 1.0f, 8.0f},     {7.0f, 3, 1.0f, 8.0f}, {INFINITY, 3, 1.0f, 8.0f},
                 {NAN, 0, 1.0f, 1.0f},   {-INFINITY, 0, 1.0f, 1.0f}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.t);
        unsigned int index;
        RealFloat fraction;
        animation->GetKeyframes(expected.t, index, fraction);
        EXPECT_EQ(index, expected.index);
        EXPECT_EQ(fraction, expected.fraction);

        Bone bone;
        animation->GetTransformations(expected.t, &bone);
        EXPECT_EQ(bone, Moved(expected.x));
    }
}

TEST_F(SkeletalAnimationTest, SamplesNothingWithoutKeyframesAndIdentitiesForBonesThatAKeyframeLacks)
{
    Bone bones[] = {Moved(9.0f), Moved(9.0f)};
    MakeAnimation({})->GetTransformations(0.5f, bones);
    // Without keyframes the output is not touched.
    EXPECT_EQ(bones[0], Moved(9.0f));

    MakeAnimation({{Moved(2.0f), Moved(2.0f)}, {Moved(4.0f)}})->GetTransformations(0.5f, bones);
    EXPECT_EQ(bones[0], Moved(3.0f));
    // The second keyframe has no bone 1, so an identity takes its place: halfway from 2 to 0 is 1.
    EXPECT_EQ(bones[1], Moved(1.0f));
}

TEST_F(SkeletalAnimationTest, BlendsRotationsLinearlyAlongTheShorterArc)
{
    // A quarter of the chord of a half turn is (1, 3) / 4, where a quarter of the arc would be 22.5 degrees.
    Bone bones[2];
    const Bone targets[] = {{{0.0f, 0.0f, 1.0f, 0.0f}, {4.0f, 8.0f, 12.0f}}, {{0.0f, 0.0f, -0.8f, -0.6f}, {}}};
    SkeletalAnimation::InterpolateAndReplaceBones(bones, targets, 0.25f, 2);
    EXPECT_TRUE(IsNear(bones[0], {{0.0f, 0.0f, 1.0f / std::sqrt(10.0f), 3.0f / std::sqrt(10.0f)}, {1.0f, 2.0f, 3.0f}}));
    // The target's w is negative, so it is negated to (0.8, 0.6) in z and w. Three quarters of the
    // identity plus a quarter of that is (0.2, 0.9), which is then normalized.
    EXPECT_TRUE(IsNear(bones[1].rotation, {0.0f, 0.0f, 2.0f / std::sqrt(85.0f), 9.0f / std::sqrt(85.0f)}));
}

TEST_F(SkeletalAnimationTest, SumsARotationOnTheLeft)
{
    // (1 + 2i + 4j + 10k) / 11 * (8 + 5i + 6j + 7k), given with the sign that has to be turned round.
    const Bone added = {{-2.0f, -4.0f, -10.0f, -1.0f}, {1.0f, 2.0f, 3.0f}};
    const Bone start = {{5.0f, 6.0f, 7.0f, 8.0f}, {10.0f, 10.0f, 10.0f}};
    Bone sum = start;
    SkeletalAnimation::InterpolateAndSumBone(&added, &sum, 0.0f);
    // Weight 0 must leave the bone exactly as it was, without rounding from a needless
    // multiplication.
    EXPECT_EQ(sum, start);
    SkeletalAnimation::InterpolateAndSumBone(&added, &sum, 1.0f);
    // The added rotation has length 11 and is normalized, while the start keeps its own length.
    // The order shows in x: 5 + 16 + 28 - 60 = -11, where the reverse product would give 5 + 16 -
    // 28 + 60 = 53.
    EXPECT_TRUE(IsNear(sum, {{-11.0f / 11, 74.0f / 11, 79.0f / 11, -96.0f / 11}, {11.0f, 12.0f, 13.0f}}));
}

TEST_F(SkeletalAnimationTest, SavesWhatItLoaded)
{
    const Bytes bone = Raw(0.0f, 0.0f, 1.0f, 0.0f, 5.0f, 6.0f, 7.0f);
    SkeletalAnimation animation;
    // One object loads all three in turn, so keyframes left over from an earlier load would appear
    // in the saved bytes. Two empty keyframes must also stay two.
    for (const Bytes& stored : {AnimationTag(5, {}), AnimationTag(5, {{}, {}}), AnimationTag(5, {bone, bone + bone})}) {
        ASSERT_TRUE(animation.Load(*Open(stored)));
        EXPECT_EQ(SavedBy(animation), stored);
    }

    Bone sampled;
    animation.GetTransformations(1.0f, &sampled);
    EXPECT_EQ(sampled, (Bone{{0.0f, 0.0f, 1.0f, 0.0f}, {5.0f, 6.0f, 7.0f}}));
    EXPECT_EQ(animation.GetFramerate(), 24.0f);
    EXPECT_EQ(animation.SkeletonID.GetValue(), 3u);
}

TEST_F(SkeletalAnimationTest, AnEntryThatDoesNotFitTogetherIsPassedOver)
{
    const Bytes bone = Raw(Bone());
    ASSERT_TRUE(LoadLibraryTags(
        Tag("SkeletalAnimationLibrary",
            AnimationTag(1, {bone + bone, bone + bone.substr(1)}) + AnimationTag(2, {bone, {}}) +
                Tag("Animation", "SkeletalAnimation", PropertyTag("ID", Raw(3))) + AnimationTag(4, {bone, bone}))));
    EXPECT_EQ(Libraries().GetCurrentSkeletalAnimationLibrary()->GetCount(), 1u);
    EXPECT_TRUE(Libraries().GetCurrentSkeletalAnimationLibrary()->Find(4));
}

} // namespace
} // namespace lumora::test
