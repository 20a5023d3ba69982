/*
 * Builds the two kinds of mesh on the screen: a lit, turning knot and a textured ribbon that waves
 * on a chain of bones. Both get their vertices from BuildGrid, which supplies texture coordinates
 * and triangles while a callback places each vertex. For the ribbon, MakeBoneChain, MakeRibbonMesh
 * and MakeWave must agree on BoneCount and on the ribbon's measures, and the material reads the
 * bones. Resources get an ID and go into the current libraries as they are made.
 */
#include "Showcase.h"

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/meshes/MeshLibraries.h>
#include <lumora/render/meshes/SkeletalMesh.h>
#include <lumora/render/meshes/SkeletalMeshInstance.h>
#include <lumora/render/meshes/StaticMesh.h>
#include <lumora/render/meshes/StaticMeshInstance.h>
#include <lumora/scene/animation/SyncAnimTrack.h>
#include <lumora/scene/content/LibraryManager.h>

#include <algorithm>
#include <cmath>

namespace showcase {
namespace {

// 17 bones span 16 gaps, so they stand 60 apart over the ribbon's length of 960.
constexpr unsigned BoneCount = 17;
constexpr float RibbonLength = 960, RibbonWidth = 90, RibbonStart = (ScreenWidth - RibbonLength) / 2;

/// Fills the mesh with a grid of quads, and adds it to the library. `addVertex` is given each corner's coordinates.
void BuildGrid(MeshBase& mesh, int columns, int rows, const std::function<void(Vector2)>& addVertex)
{
    // Vertices go in column by column, so a vertex has the index column * (rows + 1) + row. The
    // callback must add exactly one vertex in each call, or the indices and texture coordinates no
    // longer match.
    for (int column = 0; column <= columns; ++column) {
        for (int row = 0; row <= rows; ++row) {
            const Vector2 at = {float(column) / columns, float(row) / rows};
            mesh.TextureCoords.GetValue().Add(at);
            addVertex(at);
            // The last column and row only close the quads before them and start none.
            if (column == columns || row == rows)
                continue;

            // With 4 rows, column 1 and row 2 give here = 7 and next = 12, so the quad becomes the
            // triangles 7, 12, 13 and 7, 13, 8.
            const int here = column * (rows + 1) + row, next = here + rows + 1;
            // Indices have 16 bits, which limits a grid to 65536 vertices. The knot has 241 * 33 =
            // 7953 and the ribbon 129 * 5 = 645.
            for (const int index : {here, next, next + 1, here, next + 1, here + 1})
                mesh.Indices.GetValue().Add(static_cast<unsigned short>(index));
        }
    }
    mesh.ID = NewID();
    // Needs the vertices, so it comes after the loop.
    mesh.RecalculateAABounds();
    LibraryManager::Instance()->GetCurrentMeshLibrary()->Add(&mesh, true);
}

/// A trefoil, for `along` from 0 to 1.
Vector3 GetKnotCore(float along)
{
    // The radius runs from 42 to 114; along = 0 gives the point (114, 0, 0). All the angles are
    // whole multiples, so the curve closes at 1.
    const float angle = along * Turn, radius = 78 + 36 * std::cos(3 * angle);
    return {radius * std::cos(2 * angle), radius * std::sin(2 * angle), 44 * std::sin(3 * angle)};
}

Vector3 GetKnotNormal(Vector2 at)
{
    // The direction of the curve is taken from a small step along it. As the curve keeps going
    // round the z axis, it never runs parallel to z, so the cross product does not vanish. Side
    // and up then span the plane across the tube, and at.y goes once round in it.
    const Vector3 forward = GetKnotCore(at.x + 0.001f) - GetKnotCore(at.x);
    Vector3 side = Vector3::Cross(forward, {0, 0, 1});
    Vector3 up = Vector3::Cross(side, forward);
    side.Normalize();
    up.Normalize();
    return side * std::cos(at.y * Turn) + up * std::sin(at.y * Turn);
}

template <class Block>
Ref<Block> MakeBlock(const String& name)
{
    return MaterialLibrary::CreateBlock<Block>(name);
}

/// The vertex, moved by its bones.
MaterialBlockExpression_Vector4 MakeSkinnedPosition()
{
    const auto position = MakeBlock<MaterialBlock_PerVertexVariable<Vector3>>(u"Position_in");
    const auto skin = MakeBlock<MaterialBlock_BoneTransform<Vector4>>(u"PositionAnimation");
    // The second parameter is there only for its type, from which T is deduced; its value is not
    // used.
    const auto attribute = []<class T>(const char16_t* name, T) {
        return MaterialBlockExpression<T>(MakeBlock<MaterialBlock_PerVertexVariable<T>>(name)->Variable_Out);
    };

    // The fourth coordinate is 1, so that the translation in a bone's matrix takes effect.
    skin->Value_In.Connect(
        MaterialLibrary::MakeConstructor431(position->Variable_Out, MaterialLibrary::MakeLiteralReal(1.0f)));
    skin->BoneSpaces.Connect(MakeBlock<MaterialBlock_ArrayGlobalVariable<Matrix4>>(u"BoneSpaces")->Variable_Out);
    // Inputs for one to four bones per vertex are all connected; a single bone has no weight
    // beside it. The ribbon's mesh uses two.
    skin->BoneIndices1.Connect(attribute(u"BoneIndices1_in", RealFloat()));
    skin->BoneIndices2.Connect(attribute(u"BoneIndices2_in", Vector2()));
    skin->BoneWeights2.Connect(attribute(u"BoneWeights2_in", Vector2()));
    skin->BoneIndices3.Connect(attribute(u"BoneIndices3_in", Vector3()));
    skin->BoneWeights3.Connect(attribute(u"BoneWeights3_in", Vector3()));
    skin->BoneIndices4.Connect(attribute(u"BoneIndices4_in", Vector4()));
    skin->BoneWeights4.Connect(attribute(u"BoneWeights4_in", Vector4()));
    return skin->Value_Out;
}

/// No built-in material has bones. This one skins, projects and shows a texture, unlit.
Ref<Material> MakeSkinningMaterial()
{
    const auto project = MakeBlock<MaterialBlock_MatrixTransform4>(u"Project");
    project->Transform_In.Connect(MakeBlock<MaterialBlock_VertexGlobalVariable<Matrix4>>(u"WorldToView")->Variable_Out);
    project->Coord_In.Connect(MakeSkinnedPosition());

    const auto uv = MakeBlock<MaterialBlock_InterpolatedGlobalValue<Vector2>>(u"UV");
    uv->Variable_In.Connect(MakeBlock<MaterialBlock_PerVertexVariable<Vector2>>(u"UV0_in")->Variable_Out);
    // MakeRibbon sets its texture under this same name, so the two must change together.
    const auto map = MakeBlock<MaterialBlock_FragmentGlobalVariable<Texture>>(u"DiffuseMap");
    map->PersistentProperties = true;
    const auto sample = MakeBlock<MaterialBlock_Texture>(u"Sample");
    sample->Sampler_In.Connect(map->Variable_Out);
    sample->UV_In.Connect(uv->Variable_Out);

    const Ref<Material> material = Make<Material>();
    material->ID = NewID();
    material->Position_In.Connect(project->Coord_Out);
    material->Color_In.Connect(sample->Color_Out);
    material->Init();
    LibraryManager::Instance()->GetCurrentMaterialLibrary()->Add(material.Get(), true);
    return material;
}

Ref<Skeleton> MakeBoneChain()
{
    List<SkeletalTypes::BoneInfo> bones;
    List<Matrix4> pose;
    for (unsigned bone = 0; bone < BoneCount; ++bone) {
        // The first bone gives itself as its parent, and each other bone the one before: bone 3
        // has parent 2.
        bones.Add({bone, bone == 0 ? 0 : bone - 1, String::Format(u"Bone %u", bone)});
        // These are places along the whole ribbon, not steps from the parent as in MakeWave: bone
        // 8 stands in the middle, 480 from the start.
        pose.Add(Matrix4::FromTranslation({RibbonStart + RibbonLength * bone / (BoneCount - 1), 0, 0}));
    }

    const Ref<Skeleton> skeleton = Make<Skeleton>();
    skeleton->ID = NewID();
    skeleton->SetBones(bones);
    skeleton->SetBindPose(pose.GetData());
    LibraryManager::Instance()->GetCurrentSkeletonLibrary()->Add(skeleton.Get(), true);
    return skeleton;
}

/// Each vertex follows the two bones that it lies between.
Ref<SkeletalMesh> MakeRibbonMesh()
{
    const Ref<SkeletalMesh> mesh = Make<SkeletalMesh>();
    mesh->SetSkeleton(MakeBoneChain());
    mesh->VertexInfluenceCount = 2;
    // Eight columns for each gap between bones make the bends smooth.
    BuildGrid(*mesh, 8 * (BoneCount - 1), 4, [&](Vector2 at) {
        const float place = at.x * (BoneCount - 1);
        // Column 38 of 128 lies at place 4.75, so bones 4 and 5 get the weights 0.25 and 0.75. At
        // the right end the place is 16; the limit of 15 then gives bones 15 and 16 the weights 0
        // and 1 and keeps the index within the chain.
        const unsigned before = std::min(unsigned(place), BoneCount - 2);
        mesh->Vertices.GetValue().Add({RibbonStart + RibbonLength * at.x, RibbonWidth * (at.y - 0.5f), 0});
        for (const unsigned bone : {before, before + 1}) {
            mesh->BoneIndices.GetValue().Add(static_cast<unsigned short>(bone));
            mesh->BoneWeights.GetValue().Add(1 - std::abs(place - bone));
        }
    });
    return mesh;
}

/// A wave that runs along the chain and twists it. Each bone moves relative to the one before.
Ref<SkeletalAnimation> MakeWave(const Skeleton& skeleton, float phase)
{
    constexpr int KeyframeCount = 60;
    const Ref<SkeletalAnimation> wave = Make<SkeletalAnimation>();
    wave->ID = NewID();
    wave->SkeletonID = skeleton.GetID();
    // 61 keyframes, both ends included. The last lies exactly one turn from the first and so has
    // the same pose, which lets the wave repeat without a jump.
    for (int keyframe = 0; keyframe <= KeyframeCount; ++keyframe) {
        SkeletalTypes::BoneTransformation bones[BoneCount];
        float lastHeight = 0, lastTwist = 0;
        for (unsigned bone = 0; bone < BoneCount; ++bone) {
            // The keyframe is subtracted, so the crests move towards the higher bones as time goes
            // on.
            const float angle = (1.2f * bone / BoneCount - float(keyframe) / KeyframeCount + phase) * Turn;
            const float height = 24 * std::sin(angle), twist = 0.17f * std::cos(angle + 1);
            // Only the difference from the bone before is stored, since the steps add up along the
            // chain: heights of 10 and 16 are stored as 10 and 6.
            bones[bone] = {Rotation({1, 0, 0}, twist - lastTwist), {0, height - lastHeight, 0}};
            lastHeight = height;
            lastTwist = twist;
        }
        wave->SetKeyframe(bones, BoneCount);
    }
    LibraryManager::Instance()->GetCurrentSkeletalAnimationLibrary()->Add(wave.Get(), true);
    return wave;
}

} // namespace

Ref<TransformNode> MakeKnot()
{
    constexpr float Thickness = 25;
    const Ref<StaticMesh> mesh = Make<StaticMesh>();
    // 240 steps along the curve and 32 round the tube. The surface lies at the core plus the
    // normal times the thickness, and the same normal serves the lighting.
    BuildGrid(*mesh, 240, 32, [&](Vector2 at) {
        const Vector3 normal = GetKnotNormal(at);
        mesh->Normals.GetValue().Add(normal);
        mesh->Vertices.GetValue().Add(GetKnotCore(at.x) + normal * Thickness);
    });

    const Ref<StaticMeshInstance> knot = Make<StaticMeshInstance>();
    knot->MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
    // One row is enough, as the colour changes only along the knot. The sine makes a whole turn,
    // so the colours meet where the curve closes.
    knot->MaterialInstance.SetTexture("DiffuseMap"_id, Paint(128, 1, [](Vector2 at) {
                                          return Mix(Rgb(0xFF4F9A), Rgb(0x2FD8F0), 0.5f + 0.5f * std::sin(at.x * Turn));
                                      }));
    knot->SetMesh(mesh);
    knot->TwoDimension = false;
    knot->AcceptsLights = true;
    knot->Shininess = 60.0f;
    knot->SpecularIntensity = 0.7f;
    // One whole turn in a loop: the quaternion at the end has the opposite sign to the first but
    // is the same orientation.
    Animate(knot->Rotation, [](float time) { return Rotation({0.25f, 0.2f, 1}, time); });
    return knot;
}

Ref<TransformNode> MakeRibbon(const Color& left, const Color& right, float phase)
{
    const Ref<SkeletalMeshInstance> ribbon = Make<SkeletalMeshInstance>();
    ribbon->MaterialInstance.SetMaterial(MakeSkinningMaterial());
    ribbon->MaterialInstance.SetTexture(
        "DiffuseMap"_id, Paint(32, 128, [&](Vector2 at) {
            // Across the ribbon there are 7 threads, under a body that is 0 at both edges and 1 in
            // the middle, so the edges fade out. In the middle the alpha reaches its highest, 0.2
            // + 0.55 = 0.75.
            const float threads = 0.5f - 0.5f * std::cos(7 * at.y * Turn), body = std::sin(at.y * Turn / 2);
            return WithAlpha(Mix(left, right, at.x), body * (0.2f + 0.55f * threads * threads));
        }));
    ribbon->SetMesh(MakeRibbonMesh());
    ribbon->DepthTest = false;

    const Ref track = MakeRef<SyncAnimTrack>();
    // Takes the skeleton from the ribbon's mesh, which therefore has to be set before this.
    track->SetAnimation(MakeWave(*ribbon->GetMesh()->GetSkeleton(), phase));
    track->AnimationEnabled = true;
    // Runs evenly from 0 to 1, so the wave passes once in each loop and ends in the pose it began
    // with.
    Animate(track->AnimationPercentage, [](float time) { return time; });
    ribbon->SetTrack(track, 0);
    return ribbon;
}

} // namespace showcase
