/*
 * Loads static and skeletal meshes from content of each stamp, and checks their bounds, copies,
 * initialization and the way an instance draws, stores and reports its mesh. The byte builders
 * produce records that are both loaded and compared with what is saved, so they follow the order
 * of saving. ProbeMesh takes the place of a drawable mesh and records the parameters that reach it
 * while a recording device runs frames over a small scene.
 */
#include "MeshFixture.h"

#include "support/SceneBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/meshes/StaticMeshInstance.h>

#include <cfloat>

namespace lumora::test {
namespace {

using MeshTest = EngineTest;

// Integer literals would be written with four bytes; indices are stored with two.
template <class... T>
Bytes Shorts(T... values)
{
    return Raw(static_cast<uint16_t>(values)...);
}

// Two vertices, used by three indices. The name of the index property is a parameter because
// skeletal meshes carried another one in older stamps.
Bytes Geometry(uint32_t id, const char* indicesName = "Indices")
{
    return PropertyTag("ID", Raw(id)) + PropertyTag("Vertices", Raw(1.0f, -2.0f, 3.0f, -4.0f, 5.0f, 6.0f)) +
           PropertyTag("Normals", Raw(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f)) +
           PropertyTag("TextureCoords", Raw(0.0f, 0.25f, 0.5f, 1.0f)) + PropertyRecords("Tangents", {}) +
           PropertyTag(indicesName, Shorts(0, 1, 1)) + PropertyTag("UVSetCount", Raw(2));
}

Bytes StaticMeshTag(uint32_t id)
{
    return Tag("Type", "StaticMesh", Geometry(id));
}

// One influence per vertex, both on bone 0 with full weight. The skeleton is referred to by ID and
// has to be in the library when the mesh is loaded.
Bytes SkeletalMeshTag(uint32_t id, uint32_t skeleton, const char* indicesName = "Indices")
{
    return Tag("Type", "SkeletalMesh",
               Geometry(id, indicesName) + PropertyTag("BoneWeights", Raw(1.0f, 1.0f)) +
                   PropertyTag("BoneIndices", Shorts(0, 0)) + PropertyTag("VertexInfluenceCount", Raw(1)) +
                   Attribute("SkelID", Raw(skeleton)));
}

/// A back-end's mesh.
class ProbeMesh : public StaticMesh {
public:
    void Draw(GraphicsDevice& device, MaterialProperty& material, const DrawParams& params) override
    {
        StaticMesh::Draw(device, material, params);
        draws.push_back(params);
    }

    // Fails as often as failures says and then succeeds: with 1, the first call compares 1 > 1 and
    // the second 2 > 1.
    bool InternalInit() override { return ++initCount > failures; }

    int failures = 0;
    int initCount = 0;
    std::vector<DrawParams> draws;
};

TEST_F(MeshTest, EveryStampLoadsTheMeshesFromItsOwnTags)
{
    for (uint32_t stamp = 0; stamp <= CurrentStamp; ++stamp) {
        SCOPED_TRACE(stamp);
        const Bytes bones = stamp <= 14 ? StoredLegacyBone(0, 0, u"a") : Raw(1) + StoredBone(0, 0, u"a");
        // Up to stamp 8 a skeletal mesh calls its indices "VertexIndices". Saving uses the current
        // name whatever was loaded.
        const char* indices = stamp <= 8 ? "VertexIndices" : "Indices";
        // The libraries outlive one turn of the loop, so meshes of the previous stamp would
        // otherwise be counted again.
        Libraries().ClearCurrentLibraries();
        ASSERT_TRUE(LoadLibraryTags(
            Tag("StaticMeshLibrary", SkeletalMeshTag(9, 3) + StaticMeshTag(1)) +
                Tag("SkeletonLibrary", SkeletonTag(3, bones, Raw(Matrix4()), Raw(Matrix4()))) +
                Tag("SkeletalAnimationLibrary", AnimationTag(5, {Raw(Bone())})) +
                Tag("MeshLibrary", SkeletalMeshTag(8, 77, indices) + StaticMeshTag(2) + SkeletalMeshTag(4, 3, indices)),
            stamp));

        // Before stamp 4 no mesh is taken. Stamps 4 and 5 read the StaticMeshLibrary, where the
        // skeletal mesh 9 is passed over; from 6 on the MeshLibrary counts. Mesh 8 is missing
        // there because no skeleton has ID 77.
        const Bytes expected = stamp < 4   ? Bytes()
                               : stamp < 6 ? StaticMeshTag(1)
                                           : StaticMeshTag(2) + SkeletalMeshTag(4, 3);
        EXPECT_EQ(SavedBy(*Libraries().GetCurrentMeshLibrary()), Tag("MeshLibrary", expected));
        EXPECT_EQ(Libraries().GetCurrentSkeletalAnimationLibrary()->GetCount(), stamp < 6 ? 0u : 1u);
    }

    // The mesh lets go of its skeleton in time for the same collection.
    Libraries().GarbageCollection(false);
    EXPECT_EQ(Libraries().GetCurrentSkeletonLibrary()->GetCount(), 0u);
}

TEST_F(MeshTest, OldContentMustHaveWhatItsStampCallsFor)
{
    // Stamp 5 is refused without further tags, while the test above loads it with a
    // StaticMeshLibrary among them.
    EXPECT_FALSE(LoadLibraryTags({}, 5));

    Libraries().GetCurrentSkeletonLibrary()->Add(new Skeleton, true);
    // The skeleton added above keeps ID 0, so the reference resolves. What fails at stamp 8 is the
    // index property, which is still expected under its old name.
    EXPECT_FALSE(SkeletalMesh().Load(*Open(SkeletalMeshTag(1, 0), 8)));
    EXPECT_TRUE(SkeletalMesh().Load(*Open(SkeletalMeshTag(1, 0), 9)));
    // Plain geometry without weights, bone indices and a skeleton does not make a skeletal mesh.
    EXPECT_FALSE(SkeletalMesh().Load(*Open(Tag("Type", "SkeletalMesh", Geometry(1)))));
}

TEST_F(MeshTest, BoundsAreTwoUnsortedCorners)
{
    StaticMesh mesh;
    mesh.RecalculateAABounds();
    // Without vertices the corners keep their inverted start values, the smallest corner at
    // FLT_MAX and the largest at -FLT_MAX.
    EXPECT_EQ(mesh.GetAABounds({}), (AABounds{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}}));

    ASSERT_TRUE(mesh.Load(*Open(StaticMeshTag(1))));
    Matrix4 halfTurn = Matrix4::FromRotation({0.0f, 0.0f, 1.0f, 0.0f});
    halfTurn.SetTranslation({0.0f, 0.0f, 10.0f});
    // The vertices span (-4, -2, 3) to (1, 5, 6). The half turn about z negates x and y and the
    // shift adds 10 to z. The two corners are transformed without being sorted again, so the first
    // one ends up with the larger x and y.
    const AABounds expected = {{4.0f, 2.0f, 13.0f}, {-1.0f, -5.0f, 16.0f}};
    EXPECT_EQ(mesh.GetAABounds(halfTurn), expected);

    StaticMeshInstance instance;
    EXPECT_EQ(instance.GetAABounds(halfTurn), AABounds());
    instance.SetMesh(new StaticMesh(mesh));
    EXPECT_EQ(instance.GetAABounds(halfTurn), expected);
}

TEST_F(MeshTest, ACopyHasListsOfItsOwn)
{
    const auto skeleton = MakeChain(1);
    Libraries().GetCurrentSkeletonLibrary()->Add(skeleton.Get(), true);
    SkeletalMesh mesh;
    ASSERT_TRUE(mesh.Load(*Open(SkeletalMeshTag(4, 0))));

    SkeletalMesh copy(mesh);
    // Changes the original after copying; if the copy shared these lists, its saved bytes would
    // change too. The skeleton, by contrast, is shared.
    mesh.Vertices = {{0.0f, 0.0f, 0.0f}};
    mesh.BoneIndices = {7, 7};
    EXPECT_EQ(SavedBy(copy), SkeletalMeshTag(4, 0));
    EXPECT_EQ(copy.GetSkeleton(), skeleton);
}

TEST_F(MeshTest, InitIsTriedUntilItSucceeds)
{
    ProbeMesh mesh;
    mesh.failures = 1;
    EXPECT_FALSE(mesh.Init());
    EXPECT_TRUE(mesh.Init());
    EXPECT_TRUE(mesh.Init());
    // The first call fails, the second succeeds and the third must not initialize again.
    EXPECT_EQ(mesh.initCount, 2);
}

TEST_F(MeshTest, AnInstanceHandsItsMeshTheFlagsMatrixAndDepthOfEachDraw)
{
    RecordingDevice device;
    device.SetDrawMode(DeviceDrawMode::OpaqueThenTransparent);
    device.view = Matrix4::FromTranslation({0.0f, 0.0f, -5.0f});
    device.projection = Matrix4::FromScale({2.0f, 2.0f, 2.0f});
    Libraries().GetCurrentMaterialLibrary()->InitializeDefaultMaterials();

    const auto scene = MakeRef<Timeline>();
    const auto mesh = MakeRef<ProbeMesh>();
    // Has nothing to draw, so the frame must get past it and still record exactly one draw.
    Add<StaticMeshInstance>(*scene, u"without mesh or material");
    auto& instance = Add<StaticMeshInstance>(*scene);
    MaterialProperty& material = instance.MaterialInstance;
    ASSERT_TRUE(material.SetMaterial(BuiltInMaterial::Solid));
    instance.SetMesh(mesh);
    instance.Position = Vector3(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(instance.GetDrawPasses(), DrawPass::Transparent);

    device.RunFrame(*scene);
    ASSERT_EQ(mesh->draws.size(), 1u);
    // The mask keeps just the bits checked here: bit 0 for the depth test, bits 4 and 5 for
    // culling, and bit 1, which is set in each case below as well.
    EXPECT_EQ(mesh->draws[0].flags & 0x33, 0x23u);
    const StandardBlocks& blocks = material.GetStandardBlocks();
    EXPECT_EQ(*material.GetValue(blocks.ZOffset), 0.5f);
    // The slot also contains the projection: position and view add up to (1, 0, -5), which the
    // projection then doubles.
    EXPECT_EQ(material.GetValue(blocks.WorldToView)->GetTranslation(), Vector3(2.0f, 0.0f, -10.0f));

    instance.DepthTest = false;
    // Even with the instance's own depth test off, bit 0 is set if the device asks for it, so the
    // expectation takes that request over as 0 or 1.
    const uint32_t requested = device.IsDepthTestRequested();
    for (const auto& [mode, flags] : {std::pair(0, 0x02u), {1, 0x12u}, {2, 0x22u}, {3, 0x02u}}) {
        instance.SetCullMode(CullMode::Enum(mode));
        device.RunFrame(*scene);
        EXPECT_EQ(mesh->draws.back().flags & 0x33, flags | requested) << mode;
    }
    // Five frames have been drawn by now, yet the mesh was initialized once.
    EXPECT_EQ(mesh->initCount, 1);
}

TEST_F(MeshTest, AnInstanceIsStoredWithTheIdOfItsMesh)
{
    ASSERT_TRUE(LoadLibraryTags(Tag("SkeletonLibrary", SkeletonTag(3, Raw(0), {}, {})) +
                                Tag("MeshLibrary", StaticMeshTag(1) + SkeletalMeshTag(2, 3))));
    const auto own = [](uint32_t mesh) {
        return PropertyTag("Size", Raw(3, 4)) + PropertyTag("DepthTest", Raw(false)) + PropertyTag("MeshID", Raw(mesh));
    };
    const auto load = [&](Node& node, uint32_t mesh) {
        return node.Load(*Open(Tag("Node", "StaticMeshInstance", PropertyTag("Name", Utf16(u"box")) + own(mesh))));
    };

    TraceCapture traces(false);
    const auto instance = ClassFactory::Instance()->Create<StaticMeshInstance>(Hash("StaticMeshInstance"));
    // Mesh 9 does not exist and mesh 2 is skeletal; both loads fail and leave the instance without
    // a mesh. The name is stored ahead of the mesh ID, so the messages can already quote it.
    EXPECT_FALSE(load(*instance, 9));
    EXPECT_FALSE(load(*instance, 2));
    EXPECT_FALSE(instance->GetMesh());
    EXPECT_EQ(traces.GetText(), "Unable to find static mesh for box\nbox doesn't contain a static mesh\n");

    ASSERT_TRUE(load(*instance, 1));
    instance->SetCullMode(CullMode::None);
    const auto clone = zandel_cast<StaticMeshInstance>(instance->Clone());
    // A clone refers to the same mesh object as the library instead of copying it.
    EXPECT_EQ(clone->GetMesh().Get(), Libraries().GetCurrentMeshLibrary()->Find(1).Get());
    EXPECT_EQ(clone->GetCullMode(), CullMode::None);

    instance->SetMesh(nullptr);
    // No mesh is stored as ID 0. The clone made earlier keeps its reference and still writes 1.
    EXPECT_NE(SavedBy(*instance).find(own(0)), Bytes::npos);
    EXPECT_NE(SavedBy(*clone).find(own(1)), Bytes::npos);
}

TEST_F(MeshTest, AnInstanceReportsItselfAndItsMeshAsMeshMemory)
{
    StaticMeshInstance instance;
    instance.SetMesh(new StaticMesh);
    MemoryTracer tracer;
    tracer.Trace(&instance);
    // RenderableNode's share is subtracted because it need not be counted as mesh memory. This is
    // a lower bound, as buffers and other extras may add to it.
    EXPECT_GE(tracer.GetRoot(0)->totals[MemoryType::Mesh],
              sizeof(StaticMeshInstance) - sizeof(RenderableNode) + sizeof(StaticMesh));
}

} // namespace
} // namespace lumora::test
