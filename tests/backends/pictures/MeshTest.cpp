/*
 * Draws small scenes of static meshes, skinned meshes and particles, and compares the surface with
 * strings: a letter per pixel, a space between rows, '.' for a blank pixel. The fixture builds a
 * flat sheet of two triangles, which the mesh tests tilt, bend by bones, damage or hide. A skinned
 * sheet follows the fixture's shared animation track, so a test moves the bones by switching that
 * track on and then calling Advance, which runs one frame and describes it. The particle test
 * drives its frames by hand instead.
 */
#include "support/PictureTest.h"
#include "support/TraceCapture.h"

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/library/MaterialBuilders.h>
#include <lumora/render/meshes/SkeletalAnimation.h>
#include <lumora/render/meshes/SkeletalMeshInstance.h>
#include <lumora/render/meshes/StaticMeshInstance.h>
#include <lumora/render/particles/ParticleSystemInstance.h>
#include <lumora/scene/animation/SyncAnimTrack.h>

namespace lumora::test {
namespace {

template <class T>
Ref<T> MakeBlock(const char16_t* name)
{
    return MaterialLibrary::CreateBlock<T>(name);
}

/// Moves the vertices by their bones, and shows the texture "Map2".
Ref<Material> MakeSkinningMaterial()
{
    const auto skin = MakeBlock<MaterialBlock_BoneTransform<Vector4>>(u"PositionAnimation");
    // The position has three parts. The fourth is set to 1 so that the translation in a bone's
    // matrix takes effect; with 0 the bones could turn a vertex but not shift it.
    skin->Value_In.Connect(MaterialLibrary::MakeConstructor431(
        MakeBlock<MaterialBlock_PerVertexVariable<Vector3>>(u"Position_in")->Variable_Out,
        MaterialLibrary::MakeLiteralReal(1.0f)));
    // This first input carries an index with no weight beside it. The inputs for two, three and
    // four influences below take indices and weights in pairs of the same width.
    skin->BoneIndices1.Connect(MakeBlock<MaterialBlock_PerVertexVariable<RealFloat>>(u"I1")->Variable_Out);
    skin->BoneIndices2.Connect(MakeBlock<MaterialBlock_PerVertexVariable<Vector2>>(u"I2")->Variable_Out);
    skin->BoneWeights2.Connect(MakeBlock<MaterialBlock_PerVertexVariable<Vector2>>(u"W2")->Variable_Out);
    skin->BoneIndices3.Connect(MakeBlock<MaterialBlock_PerVertexVariable<Vector3>>(u"I3")->Variable_Out);
    skin->BoneWeights3.Connect(MakeBlock<MaterialBlock_PerVertexVariable<Vector3>>(u"W3")->Variable_Out);
    skin->BoneIndices4.Connect(MakeBlock<MaterialBlock_PerVertexVariable<Vector4>>(u"I4")->Variable_Out);
    skin->BoneWeights4.Connect(MakeBlock<MaterialBlock_PerVertexVariable<Vector4>>(u"W4")->Variable_Out);
    skin->BoneSpaces.Connect(MakeBlock<MaterialBlock_ArrayGlobalVariable<Matrix4>>(u"BoneSpaces")->Variable_Out);

    const auto project = MakeBlock<MaterialBlock_MatrixTransform4>(u"Project");
    project->Transform_In.Connect(MakeBlock<MaterialBlock_VertexGlobalVariable<Matrix4>>(u"WorldToView")->Variable_Out);
    // The projection takes the skinned position and not the raw one, so the bones act before the
    // view does.
    project->Coord_In.Connect(skin->Value_Out);

    const auto uv = MakeBlock<MaterialBlock_InterpolatedGlobalValue<Vector2>>(u"UV");
    uv->Variable_In.Connect(MakeBlock<MaterialBlock_PerVertexVariable<Vector2>>(u"UV0_in")->Variable_Out);
    const auto sample = MakeBlock<MaterialBlock_Texture>(u"Sample");
    sample->Sampler_In.Connect(MakeBlock<MaterialBlock_TextureVariable>(u"Map2")->Variable_Out);
    sample->UV_In.Connect(uv->Variable_Out);

    const Ref<Material> material = new Material;
    material->Position_In.Connect(project->Coord_Out);
    material->Color_In.Connect(sample->Color_Out);
    // The blocks are connected before Init runs. A failure here marks the test as failed but does
    // not stop it, and the material is returned all the same.
    EXPECT_TRUE(material->Init());
    return material;
}

class MeshPictureTest : public PictureTest {
protected:
    /// Four units wide and two high. Its right edge lies at the height `z`, and its left edge as far below 0.
    template <class T>
    Ref<T> MakeSheet(float z = 0.0f)
    {
        // Each call creates a new mesh, so a test can damage one sheet's indices or vertices and
        // leave other sheets whole.
        const Ref<T> mesh = ClassFactory::Instance()->Create<T>(T::s_ClassNameHash);
        // With z = 10 the left edge lies at -10 and the right edge at 10, so the sheet passes
        // through 0 at x = 2, its middle.
        mesh->Vertices = {{0.0f, 0.0f, -z}, {4.0f, 0.0f, z}, {4.0f, 2.0f, z}, {0.0f, 2.0f, -z}};
        mesh->TextureCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        // Both faces turn clockwise on the screen: they face the viewer.
        mesh->Indices = {0, 1, 2, 0, 2, 3};
        return mesh;
    }

    // The texture coordinates run from 0 to 1 over the whole sheet, so "R B" gives a red upper row
    // and a blue lower row.
    StaticMeshInstance& AddSheet(const char* picture, float z)
    {
        auto& instance = Create<StaticMeshInstance>(*scene);
        instance.MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
        instance.MaterialInstance.SetTexture("DiffuseMap"_id, Paint(picture));
        instance.SetMesh(MakeSheet<StaticMesh>(z));
        return instance;
    }

    /// While `track` is on, a bone that moves 8 units pulls with half its weight on the sheet's right edge.
    SkeletalMeshInstance& AddSkinnedSheet()
    {
        const auto skeleton = MakeRef<Skeleton>();
        skeleton->SetBones({{0, 0}, {1, 0}});
        const Ref<SkeletalMesh> mesh = MakeSheet<SkeletalMesh>();
        mesh->SetSkeleton(skeleton);
        mesh->VertexInfluenceCount = 2;
        // Two entries belong to each vertex, paired with the two weights at the same places. The
        // left corners rest wholly on bone 0, and the right ones take half of each bone. The last
        // two vertices name bone 1 first, so the edges stay straight only if indices and weights
        // are read in step.
        mesh->BoneIndices = {0, 1, 0, 1, 1, 0, 1, 0};
        mesh->BoneWeights = {1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f};

        // Bone 0 stays put and bone 1 moves by 8. At half weight the right edge goes from x = 4 to
        // 4 + 0.5 * 8 = 8, which doubles the width of the sheet.
        const SkeletalTypes::BoneTransformation pose[] = {{}, {{}, {8.0f, 0.0f, 0.0f}}};
        const auto animation = MakeRef<SkeletalAnimation>();
        animation->SetKeyframe(pose, 2);
        track->SetAnimation(animation);
        // With no easing in or out, the first frame after the track is switched on already shows
        // the full movement.
        track->SetEaseParameters(AnimEaseFunction::None, 0.0f, AnimEaseFunction::None, 0.0f);

        auto& instance = Create<SkeletalMeshInstance>(*scene);
        instance.MaterialInstance.SetMaterial(MakeSkinningMaterial());
        instance.SetMesh(mesh);
        instance.SetTrack(track, 0);
        return instance;
    }

    std::string Advance()
    {
        // Eight columns hold the sheet at its full stretch; at rest it fills the left four.
        device->ResetSize({8, 2});
        RunFrame(0.1f);
        return Describe(*ReadBack());
    }

    // Shared by the test and the instances that AddSkinnedSheet makes. The sheet stays at rest
    // until a test sets AnimationEnabled.
    Ref<SyncAnimTrack> track = new SyncAnimTrack;
};

// The two sheets tilt in opposite directions and cross at x = 2. The greater z is nearer, so green
// wins the left two columns and the first sheet the right two. Without its depth test, the first
// sheet covers green everywhere, in both draw modes.
TEST_F(MeshPictureTest, MeshesCutThroughEachOtherUnlessTheirDepthTestIsOff)
{
    StaticMeshInstance& front = AddSheet("R B", 10.0f);
    AddSheet("G", -10.0f);
    for (const auto mode : {DeviceDrawMode::BackToFront, DeviceDrawMode::OpaqueThenTransparent}) {
        device->SetDrawMode(mode);
        front.DepthTest = true;
        EXPECT_EQ(Draw(5, 2), "GGRR. GGBB.");
        front.DepthTest = false;
        EXPECT_EQ(Draw(5, 2), "RRRR. BBBB.");
    }
}

TEST_F(MeshPictureTest, TrianglesWithoutTheirVerticesAreLeftOut)
{
    const Ref<StaticMesh> mesh = AddSheet("R", 0.0f).GetMesh();
    // The sheet has vertices 0 to 3. The first triangle is whole, the second names vertex 4, the
    // third names 65535, and the last two indices make no triangle.
    mesh->Indices = {0, 1, 2, 0, 4, 2, 65535, 0, 1, 3, 2};
    // Vertices 1 and 2 are left without coordinates. The texture is a single red texel, so the
    // triangle is red wherever it is sampled.
    mesh->TextureCoords = {{0.0f, 0.0f}};
    // The remaining triangle lies above the line y = x / 2. At the centre of the upper row, y =
    // 0.5, it covers x > 1; at y = 1.5 it covers x > 3.
    EXPECT_EQ(Draw(4, 2), ".RRR ...R");
}

TEST_F(MeshPictureTest, BonesMoveVerticesByTheirWeights)
{
    SkeletalMeshInstance& instance = AddSkinnedSheet();
    instance.MaterialInstance.SetTexture("Map2"_id, Paint("RG BW"));
    EXPECT_EQ(Advance(), "RRGG.... BBWW....");
    track->AnimationEnabled = true;
    EXPECT_EQ(Advance(), "RRRRGGGG BBBBWWWW");

    // The skeleton has bones 0 and 1, so none of these indices exists. The lists are also too
    // short for four vertices with two influences, which need eight entries each. The sheet must
    // vanish rather than be drawn from bones that are not there.
    instance.GetMesh()->BoneIndices = {9, 65535, 2, 2, 2, 2, 2};
    instance.GetMesh()->BoneWeights = {1.0f, 0.0f, 1.0f};
    EXPECT_EQ(Advance(), "........ ........");
}

TEST_F(MeshPictureTest, ASkeletonTooLargeForTheDevicesUniformsIsLeftOutWithAWarning)
{
    if (!DrawsWithGl())
        GTEST_SKIP() << "the CPU's back-end has no uniforms to run out of";
    // Each bone takes four vectors: as many bones as the device has vectors cannot fit.
    const unsigned bones = device->GetMaxVertexUniformVectors();

    SkeletalMeshInstance& instance = AddSkinnedSheet();
    instance.MaterialInstance.SetTexture("Map2"_id, Paint("RG BW"));
    List<SkeletalTypes::BoneInfo> many;
    for (unsigned bone = 0; bone < bones; ++bone)
        many.Add({bone, 0});
    // The sheet still refers to bones 0 and 1 alone, so what rules it out is the size of the
    // skeleton and not its indices.
    instance.GetMesh()->GetSkeleton()->SetBones(many);
    const TraceCapture traces;
    EXPECT_EQ(Advance(), "........ ........");
    // A second frame fails in the same way, yet the count below stays at 1: the warning is given
    // once and not per frame.
    EXPECT_EQ(Advance(), "........ ........");
    EXPECT_EQ(traces.Count("Leaving out the draws of material"), 1) << traces.GetText();
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, std::to_string(bones) + " elements")) << traces.GetText();
    EXPECT_TRUE(traces.Contains(TraceLevel::Warning, "within GL_MAX_VERTEX_UNIFORM_VECTORS")) << traces.GetText();
}

TEST_F(MeshPictureTest, ADeformablePageRunsFromTriggerToTextureAndBack)
{
    // The sheet is hidden as a node of its own. Its shape shows up only through the page, which
    // has the sheet's size of 4 by 2.
    AddSkinnedSheet().Visible = false;
    Timeline& page = Create<Timeline>(*scene);
    page.Dimensions = SizeT<int>(4, 2);
    AddImage({0, 0, 4, 2}, Paint("RGBW r.YC"), &page);
    ASSERT_TRUE(scene->DeformableLoad());
    EXPECT_EQ(Advance(), "RGBW.... r.YC....");

    track->AnimationEnabled = true;
    // The page still shows itself at rest in the frame that first sees the track on. The bent
    // picture comes one frame later, whereas switching off takes effect at once. The
    // half-transparent and blank texels must survive the way through the texture.
    EXPECT_EQ(Advance(), "RGBW.... r.YC....");
    EXPECT_EQ(Advance(), "RRGGBBWW rr..YYCC");
    track->AnimationEnabled = false;
    EXPECT_EQ(Advance(), "RGBW.... r.YC....");
}

TEST_F(MeshPictureTest, ParticlesAreSquaresAroundTheirPositionsOutsideTheScenesLastMask)
{
    // Each of the two updates bears one particle, and moves it at once.
    const auto emitter = MakeRef<ParticleEmitter>();
    emitter->MaxSpawnCount = 8;
    // The first second yields 1.25, one particle with 0.25 left over; the next makes that 1.5,
    // again one. Both start at x = -2 and move 3 per second, so they end at 4 and 1. At a size of
    // 2 they cover columns 3 to 4 and 0 to 1.
    emitter->SpawnRate.SetConstant(1.25f);
    emitter->Lifetime.SetConstant(100.0f);
    emitter->StartPosition.SetConstant({-2.0f, 1.0f, 0.0f});
    emitter->Velocity.SetConstant({3.0f, 0.0f, 0.0f});
    // Both keys hold the same yellow, so a particle keeps its colour at whatever age the curve is
    // read.
    emitter->Color.SetKeyed({{0.0f, {1.0f, 1.0f, 0.0f}}, {1.0f, {1.0f, 1.0f, 0.0f}}});
    emitter->Alpha.SetConstant(1.0f);
    emitter->Scale.SetConstant({2.0f, 2.0f, 1.0f});
    const auto system = ClassFactory::Instance()->Create<ParticleSystem>(ParticleSystem::s_ClassNameHash);
    system->AddEmitter(emitter);

    // This mask lies far outside the surface of 6 by 2. If it still held when the particles are
    // rendered after the frame, it would hide them completely.
    AddSolid({0, 0, 8, 2}, Blue).AddMask(MakeSquareMask(50.0f, 60.0f));
    auto& particles = Create<ParticleSystemInstance>(*scene);
    const auto play = [&] {
        // The system is set again for each picture, so the second one also starts without
        // particles left from the first.
        particles.SetSystem(system);
        device->ResetSize({6, 2});
        RunFrame(1.0f);
        RunFrame(1.0f);
        particles.Render(*device);
        return Describe(*ReadBack());
    };
    EXPECT_EQ(play(), "YY.YY. YY.YY.");

    emitter->TextureMode = ParticleTextureMode::Textured;
    emitter->SetTexture(Paint("RG Ww"));
    emitter->Color.SetConstant({1.0f, 0.0f, 1.0f});
    // Magenta multiplies the texels: red stays red, green turns black and reads as blank, and
    // white becomes magenta. Half-transparent white gives half magenta, a colour without a letter,
    // which is written as '?'.
    EXPECT_EQ(play(), "R..R.. M?.M?.");
}

TEST_F(MeshPictureTest, AFullBatchOfParticlesIsDrawnAndSoIsTheNext)
{
    // One update bears them all, at one place: a batch as large as the device's uniforms allow, and one more particle.
    ExpectParticlesDrawn(ParticleSystem::s_particlesPerDraw + 1);
}

} // namespace
} // namespace lumora::test
