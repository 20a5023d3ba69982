/*
 * Checks how a skeletal mesh node turns its animation tracks into bone matrices, and how its
 * material, bounds, debug overlay and stored form depend on them. The fixture puts one node with a
 * two-bone mesh into a scene; the blending tests add tracks, update by one second and read a
 * bone's matrix. Synchronous and asynchronous tracks sit in separate lists, and a change to a
 * track or skeleton reaches the matrices with the next update. A second fixture adds library data
 * and builds node records from byte strings, for loading and saving.
 */
#include "MeshFixture.h"

#include "support/AllocationCounter.h"
#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/meshes/SkeletalMeshInstance.h>
#include <lumora/scene/animation/AsyncAnimTrack.h>
#include <lumora/scene/animation/SyncAnimTrack.h>

namespace lumora::test {
namespace {

/// The least that has the blocks "PositionAnimation" and "BoneSpaces".
Ref<Material> MakeSkinningMaterial()
{
    const auto x = MaterialLibrary::CreateBlock<MaterialBlock_Literal<RealFloat>>();
    const auto xy = MaterialLibrary::CreateBlock<MaterialBlock_Literal<Vector2>>();
    const auto xyz = MaterialLibrary::CreateBlock<MaterialBlock_Literal<Vector3>>();
    const auto xyzw = MaterialLibrary::CreateBlock<MaterialBlock_Literal<Vector4>>();
    const auto spaces = MaterialLibrary::CreateBlock<MaterialBlock_ArrayGlobalVariable<Matrix4>>(u"BoneSpaces");
    const auto skin = MaterialLibrary::CreateBlock<MaterialBlock_BoneTransform<Vector4>>(u"PositionAnimation");
    // The inputs for two, three and four bones take an index and a weight vector of that many
    // parts; a single bone gets an index and no weight.
    skin->Value_In.Connect(xyzw->Value_Out);
    skin->BoneIndices1.Connect(x->Value_Out);
    skin->BoneWeights2.Connect(xy->Value_Out);
    skin->BoneIndices2.Connect(xy->Value_Out);
    skin->BoneWeights3.Connect(xyz->Value_Out);
    skin->BoneIndices3.Connect(xyz->Value_Out);
    skin->BoneWeights4.Connect(xyzw->Value_Out);
    skin->BoneIndices4.Connect(xyzw->Value_Out);
    skin->BoneSpaces.Connect(spaces->Variable_Out);

    const auto material = MakeRef<Material>();
    material->ID = 1;
    material->Position_In.Connect(skin->Value_Out);
    material->Color_In.Connect(xyzw->Value_Out);
    EXPECT_TRUE(material->Init());
    return material;
}

/// Whether the node's material reads the node's own matrices, in place.
bool MaterialSeesBoneSpaces(const SkeletalMeshInstance& node)
{
    const MaterialProperty& material = node.MaterialInstance;
    const Binary& view = material.GetValue(material.GetStandardBlocks().BoneSpaces)->elements;
    // The view counts bytes, 64 for the 16 floats of a matrix, so two bones make 128. Comparing
    // addresses as well rules out a copy with the same contents.
    return view.GetData() == static_cast<const void*>(node.GetBoneSpaces().GetData()) &&
           view.GetSize() == 64 * node.GetBoneSpaces().GetCount();
}

// Holds a node whose mesh has two bones in a chain, and no tracks yet. `instance` refers to a node
// added to `scene`, so the scene has to be declared before it.
class SkinningTest : public EngineTest {
protected:
    SkinningTest()
    {
        mesh->ID = 7;
        // The half extents (3, 6, 6) give a half diagonal of exactly 9, the root of 9 + 36 + 36,
        // which keeps the expected bounds whole numbers.
        mesh->Vertices = {{-2.0f, -4.0f, -4.0f}, {4.0f, 8.0f, 8.0f}};
        mesh->RecalculateAABounds();
        mesh->SetSkeleton(MakeChain(2));
        instance.SetMesh(mesh);
    }

    /// A track that holds one pose, and has faded in to `weight` after a frame of one second.
    Ref<SyncAnimTrack> AddTrack(const List<Bone>& pose, float weight = 1.0f,
                                AnimBlendMode::Enum mode = AnimBlendMode::Normalized)
    {
        const auto track = MakeRef<SyncAnimTrack>();
        track->SetAnimation(MakeAnimation({pose}));
        track->SetBlendMode(mode);
        // The fade is timed in milliseconds: for a weight of 0.4 it takes 2500, of which a frame
        // of one second covers 0.4. A weight of 0 makes the time infinite, so the track stays at
        // 0.
        track->SetEaseParameters(AnimEaseFunction::None, 1000.0f / weight, AnimEaseFunction::None, 0.0f);
        track->AnimationEnabled = true;
        instance.SetTrack(track, instance.GetSyncTrackCount());
        return track;
    }

    void Update() { instance.Update(device, 1.0f, 0.0f, false); }
    Vector3 Offset(unsigned int bone) const { return instance.GetBoneSpaces()[bone].GetTranslation(); }

    GraphicsDevice device;
    Ref<Timeline> scene = new Timeline;
    Ref<SkeletalMesh> mesh = new SkeletalMesh;
    SkeletalMeshInstance& instance = Add<SkeletalMeshInstance>(*scene);
};

TEST_F(SkinningTest, TracksShareTheirWeightOnceThereAreTwo)
{
    constexpr auto Shared = AnimBlendMode::Normalized, Added = AnimBlendMode::Additive;
    // Normalized weights are divided by their sum: 0.3 and 0.1 become 0.75 and 0.25, and a 0.5
    // beside an additive track becomes 1. Additive weights are taken as they are, and so is that
    // of the track with mode 9. Two weights of 0 must leave the bones at rest, not divide by a
    // zero sum.
    const struct {
        float firstWeight;
        AnimBlendMode::Enum firstMode;
        float secondWeight;
        AnimBlendMode::Enum secondMode;
        Vector3 offset;
    } cases[] = {{0.3f, Shared, 0.1f, Shared, {0.75f, 0.25f, 0.0f}},
                 {0.5f, Shared, 1.0f, Added, {1.0f, 1.0f, 0.0f}},
                 {0.5f, Added, 0.25f, AnimBlendMode::Enum(9), {0.5f, 0.25f, 0.0f}},
                 {0.0f, Shared, 0.0f, Shared, {}}};

    for (const auto& expected : cases) {
        const auto first = AddTrack({Moved(1.0f)}, expected.firstWeight, expected.firstMode);
        const auto second = AddTrack({Moved(0.0f, 1.0f)}, expected.secondWeight, expected.secondMode);
        Update();
        // The poses have one bone, yet bone 1 is compared: without a pose of its own it takes over
        // its parent's movement.
        EXPECT_TRUE(IsNear(instance.GetBoneSpaces()[1], Matrix4::FromTranslation(expected.offset)));
        first->AnimationEnabled = second->AnimationEnabled = false;
    }

    // A single active track keeps its weight of 0.4 and isn't raised to 1. The eight disabled
    // tracks from the loop still fill their slots but don't count.
    const auto alone = AddTrack({Moved(1.0f)}, 0.4f);
    Update();
    EXPECT_TRUE(IsNear(Offset(0), {0.4f, 0.0f, 0.0f}));

    // An update with an enabled track sets the dirty flag. Once the last one is off, the next
    // update puts the bones back to rest, and the one after finds nothing to change.
    Dirty::ClearDirty();
    Update();
    EXPECT_TRUE(Dirty::IsDirty());

    alone->AnimationEnabled = false;
    Update();
    EXPECT_EQ(instance.GetBoneSpaces()[1], Matrix4::Identity);
    Dirty::ClearDirty();
    Update();
    EXPECT_FALSE(Dirty::IsDirty());
}

TEST_F(SkinningTest, AsynchronousTracksTurnTheBonesAfterTheSynchronousOnes)
{
    const auto later = MakeRef<AsyncAnimTrack>();
    later->SetAnimation(MakeAnimation({{{QuarterTurnX, {}}}}));
    later->SetBlendMode(AnimBlendMode::Additive);
    later->SetPlaybackPercentage(0.0f);
    // Set before the synchronous track, so the order of the turns can't come from the order of the
    // calls.
    instance.SetTrack(later, 0);
    AddTrack({{QuarterTurnZ, {}}});

    Update();
    // The turn about z takes (1, 0, 0) to (0, 1, 0), and the one about x takes that to (0, 0, 1).
    // The other way round, the result would be (0, 1, 0).
    EXPECT_TRUE(IsNear(instance.GetBoneSpaces()[0] * Vector3(1.0f, 0.0f, 0.0f), {0.0f, 0.0f, 1.0f}));
}

TEST_F(SkinningTest, AnimationAndSkeletonNeedNotHaveTheSameBones)
{
    List<Bone> many;
    many.Resize(500, Moved(1.0f));
    const auto track = AddTrack(many);
    Update();
    // Bone 1 adds its own step to its parent's, 1 + 1 = 2; the 498 poses without a bone are passed
    // over.
    EXPECT_EQ(Offset(1), Vector3(2.0f, 0.0f, 0.0f));

    track->SetAnimation(MakeAnimation({{Moved(3.0f)}}));
    Update();
    EXPECT_EQ(Offset(1), Vector3(3.0f, 0.0f, 0.0f));

    // The node isn't told of the new skeleton, so Update has to notice it and resize the matrices.
    mesh->SetSkeleton(MakeChain(2000));
    Update();
    ASSERT_EQ(instance.GetBoneSpaces().GetCount(), 2000u);
    EXPECT_EQ(Offset(1999), Vector3(3.0f, 0.0f, 0.0f));

    track->SetAnimation(nullptr);
    Update();
    EXPECT_EQ(Offset(1999), Vector3());

    mesh->SetSkeleton(nullptr);
    Update();
    EXPECT_TRUE(instance.GetBoneSpaces().IsEmpty());

    instance.SetMesh(nullptr);
    Update();
    EXPECT_EQ(instance.GetAABounds({}), AABounds());
    EXPECT_EQ(SavedBy(instance), "failed");
}

TEST_F(SkinningTest, TheListsOfTracksMayHaveGapsAndAClonesTracksAreItsOwn)
{
    const auto track = MakeRef<AsyncAnimTrack>();
    track->SetName(u"wave");
    instance.SetTrack(track, 5);
    // A list can't be long enough for the index ~0u, since its length would overflow to 0. The
    // call changes nothing, and the count stays at 6.
    instance.SetTrack(track, ~0u);
    Update();

    const auto clone = zandel_cast<SkeletalMeshInstance>(instance.Clone());
    EXPECT_EQ(clone->GetMesh(), mesh);
    EXPECT_EQ(clone->GetAsyncTrackCount(), 6u);
    EXPECT_FALSE(clone->GetAsyncTrack(4) || clone->GetAsyncTrack(6) || clone->GetSyncTrack(0));
    EXPECT_NE(clone->GetAsyncTrack(5), track);
    EXPECT_TRUE(clone->GetAsyncTrack(5)->GetName() == String(u"wave"));
}

TEST_F(SkinningTest, TheMaterialLearnsHowManyBonesMoveAVertex)
{
    MaterialProperty& material = instance.MaterialInstance;
    ASSERT_TRUE(material.SetMaterial(MakeSkinningMaterial()));

    // The setting is 2 * count - 1 for counts from 1 to 4. Counts of 0 and 5 keep the previous
    // setting, the 5 that came from 3, so the order of the pairs matters.
    for (const auto& [count, setting] : {std::pair(1u, 1u), {2, 3}, {4, 7}, {3, 5}, {0, 5}, {5, 5}}) {
        // Makes sure there is a configuration, so that a null one afterwards shows that SetMesh
        // dropped it.
        material.EnsureConfig();
        mesh->VertexInfluenceCount = count;
        instance.SetMesh(mesh);
        EXPECT_EQ(material.GetValue(material.GetStandardBlocks().PositionAnimation)->influences, setting);
        EXPECT_EQ(material.GetConfig() == nullptr, count >= 1 && count <= 4);
    }
}

TEST_F(SkinningTest, TheMaterialReadsTheBoneSpacesWhereverTheyLie)
{
    instance.MaterialInstance.SetMaterial(MakeSkinningMaterial());
    RecordingDevice().RunFrame(*scene);
    EXPECT_TRUE(MaterialSeesBoneSpaces(instance));
    // The clone must read its own matrices, not those of the node it came from. The temporary
    // reference keeps it alive until the comparison is done.
    EXPECT_TRUE(MaterialSeesBoneSpaces(*zandel_cast<SkeletalMeshInstance>(instance.Clone())));
    EXPECT_TRUE(MaterialSeesBoneSpaces(instance));

    // More bones need more matrices, which may move in memory; the material has to get the new
    // address and size with them.
    mesh->SetSkeleton(MakeChain(100));
    instance.SetMesh(mesh);
    EXPECT_TRUE(MaterialSeesBoneSpaces(instance));
    instance.SetMesh(nullptr);
    const MaterialProperty& material = instance.MaterialInstance;
    EXPECT_EQ(material.GetValue(material.GetStandardBlocks().BoneSpaces)->elements.GetSize(), 0u);
}

TEST_F(SkinningTest, ASteadyFrameAllocatesNothing)
{
    instance.MaterialInstance.SetMaterial(MakeSkinningMaterial());
    AddTrack({Moved(1.0f), Moved(2.0f)});
    const auto animation = MakeAnimation({{Bone(), Bone()}, {Moved(4.0f), {QuarterTurnZ, {}}}});
    animation->SetFramerate(2.0f);
    const auto track = MakeRef<AsyncAnimTrack>();
    track->SetAnimation(animation);
    track->PlayRange(0.0f, 0.5f, AnimationPlayMode::Loop, 1.0f, Interpolate::Linear, 0.0f);
    instance.SetTrack(track, 0);

    const auto runFrames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            BeginFrame(device);
            scene->Update(device, 0.07f);
            device.BeginScene();
            device.DrawSetup(scene.Get());
            device.EndScene(false);
            EndFrame(device, 0);
        }
    };
    runFrames(20);
    const Vector3 before = Offset(0);

    const AllocationCounter allocations;
    runFrames(30);
    EXPECT_EQ(allocations.GetCount(), 0u);
    // The root has moved over the 2.1 s of counted frames, so the zero isn't owed to an animation
    // that stood still.
    EXPECT_NE(Offset(0), before);
    EXPECT_TRUE(mesh->IsInitialized() && MaterialSeesBoneSpaces(instance));
}

TEST_F(SkinningTest, BoundsAreACubeThatMovesWithTheRootBone)
{
    AddTrack({Moved(10.0f)});
    Update();

    // The mesh's box has the centre (1, 2, 2) and a half diagonal of 9.
    Matrix4 transform = Matrix4::FromScale({2.0f, 2.0f, 2.0f});
    transform.SetTranslation({0.0f, 100.0f, 0.0f});
    // The root bone takes the centre to (11, 2, 2), and the cube reaches 9 to each side, so x runs
    // from 2 to 20 and y from -7 to 11. Doubled, that is 4 to 40 and -14 to 22, and the shift by
    // 100 makes y 86 to 122.
    EXPECT_EQ(instance.GetAABounds(transform), (AABounds{{4.0f, 86.0f, -14.0f}, {40.0f, 122.0f, 22.0f}}));
}

TEST_F(SkinningTest, TheOverlayHasARowForEachActiveTrack)
{
    struct Line {
        Vector3 start, end;
        Color color;
    };
    struct LineDevice : RecordingDevice {
        void DrawDebugLine(const Vector3& start, const Vector3& end, const Matrix4& matrix, const Color& color,
                           const RealFloat& width) override
        {
            // The view moves the node's position (1, 0, 0) to (1, 0, -5), and the projection then
            // doubles it.
            EXPECT_EQ(matrix.GetTranslation(), Vector3(2.0f, 0.0f, -10.0f));
            EXPECT_EQ(width, 2.0f);
            lines.push_back({start, end, color});
        }

        std::vector<Line> lines;
    } overlay;
    overlay.view = Matrix4::FromTranslation({0.0f, 0.0f, -5.0f});
    overlay.projection = Matrix4::FromScale({2.0f, 2.0f, 2.0f});
    instance.Position = Vector3(1.0f, 0.0f, 0.0f);

    AddTrack({}, 0.5f, AnimBlendMode::Additive)->AnimationPercentage = 0.25f;
    AddTrack({})->AnimationEnabled = false;
    const auto track = MakeRef<AsyncAnimTrack>();
    track->SetPlaybackPercentage(0.5f);
    instance.SetTrack(track, 0);
    Update();
    instance.DebugAnimTracks(overlay);

    // The bounds measure 18 each way, so a row is 8.1 wide and 3 high.
    const auto line = [](float from, float to, float y, const Color& color) {
        return Line{{from * 8.1f, y, 0.0f}, {to * 8.1f, y, 0.0f}, color};
    };
    const Color red(1.0f, 0.0f, 0.0f, 1.0f), blue(0.0f, 0.0f, 1.0f, 1.0f), white(1.0f, 1.0f, 1.0f, 1.0f);
    // The first line of a row grows with the playback, 0.1 + 0.4 * 0.25 = 0.2, and the third with
    // the weight, 0.55 + 0.45 * 0.5 = 0.775. The disabled track takes up no row.
    const Line expected[] = {line(0.1f, 0.2f, -9.0f, red),      line(0.0f, 0.05f, -9.0f, red),
                             line(0.55f, 0.775f, -9.0f, white), line(0.1f, 0.3f, -3.0f, blue),
                             line(0.0f, 0.05f, -3.0f, blue),    line(0.55f, 1.0f, -3.0f, white)};
    ASSERT_EQ(overlay.lines.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_TRUE(IsNear(overlay.lines[i], expected[i])) << i;
}

class StoredSkinningTest : public SkinningTest {
protected:
    StoredSkinningTest()
    {
        LoadLibraryTags(Tag("SkeletalAnimationLibrary", AnimationTag(5, {Raw(Moved(2.0f))})) +
                        Tag("MeshLibrary", Tag("Type", "StaticMesh", PropertyTag("ID", Raw(8)))));
        Libraries().GetCurrentMeshLibrary()->Add(mesh.Get(), true);
    }

    static Bytes NodeTag(const Bytes& records)
    {
        return Tag("Node", "SkeletalMeshInstance", PropertyTag("Name", Utf16(u"arm")) + records);
    }

    // The two records below are built from this one in their initializers, so it has to be
    // declared first.
    const Bytes track = Attribute("Anim", Raw(5)) + Attribute("BlendMode", Raw(1)) + Attribute("EaseInFunc", Raw(3)) +
                        Attribute("EaseOutFunc", Raw(4)) + Attribute("EaseIn", Raw(100.0f)) +
                        Attribute("EaseOut", Raw(200.0f));
    const Bytes syncTrack = Tag("SyncAnimTrack", track + PropertyTag("AnimationEnabled", Raw(true)) +
                                                     PropertyTag("AnimationPercentage", Raw(0.5f)));
    const Bytes asyncTrack =
        Tag("AsyncAnimTrack", track + Attribute("Name", Utf16(u"wave")) + Attribute("DefaultEnabled", Raw(true)) +
                                  Attribute("DefaultPlaybackPercent", Raw(0.25f)));
    const Bytes meshId = Attribute("MeshID", Raw(7));
};

TEST_F(StoredSkinningTest, TheTracksFollowTheMeshId)
{
    for (uint32_t stamp = 6; stamp <= CurrentStamp; ++stamp) {
        SCOPED_TRACE(stamp);
        instance.SetMesh(nullptr);
        // Tracks stand on both sides of the mesh ID, so both places must work. The counts stay at
        // 2 and 1 for each stamp, as no tracks are left over from the load before.
        ASSERT_TRUE(instance.Load(*Open(NodeTag(asyncTrack + syncTrack + meshId + syncTrack), stamp)));
        EXPECT_EQ(instance.GetSyncTrackCount(), 2u);
        EXPECT_EQ(instance.GetAsyncTrackCount(), 1u);
        Update();
        // The fade of 100 ms is over within the second, so a track that takes part adds its full
        // 2: three of them from stamp 11 on, two before.
        EXPECT_EQ(Offset(0).x, stamp < 11 ? 4.0f : 6.0f);
    }

    // Leaves empty slots at the end, which saving skips. The mesh ID is written first, then the
    // synchronous and then the asynchronous tracks, whatever order they were loaded in.
    instance.SetTrack(Ref<SyncAnimTrack>(), 3);
    EXPECT_TRUE(SavedBy(instance).ends_with(meshId + syncTrack + syncTrack + asyncTrack));
}

TEST_F(StoredSkinningTest, AFailedLoadLeavesTheReaderOnTheNode)
{
    TraceCapture traces(false);
    // The cases are no mesh ID, an ID without a mesh, the ID of a static mesh, and a good mesh
    // followed by a track that lacks the attributes `asyncTrack` adds.
    for (const Bytes& records : {Bytes(), Attribute("MeshID", Raw(99)), Attribute("MeshID", Raw(8)),
                                 meshId + Tag("AsyncAnimTrack", track) + asyncTrack}) {
        const auto reader = Open(NodeTag(records));
        EXPECT_FALSE(ClassFactory::Instance()->Create<Node>(Hash("SkeletalMeshInstance"))->Load(*reader));
        // A failed load has to climb back out of nested records, so that the caller finds the
        // reader at the depth of the node.
        EXPECT_EQ(reader->GetDepth(), 1u);
    }
    EXPECT_EQ(traces.GetText(), "arm doesn't contain a skeletal mesh\n");
}

} // namespace
} // namespace lumora::test
