/*
 * Builds static and skinned meshes together with the resources they refer to, and places them in a
 * timeline. AddSkin does most of the work: it joins geometry, skeleton, vertex weights and
 * animation, and plays the animation through a sync track. The skeleton has to come before the
 * animation, which stores its ID. The resources get their IDs before they enter their libraries.
 * The other skinned scenes start from AddSkin and add blended tracks or a deformable timeline
 * around it.
 */
#include "fuzz/seeds/Scenes.h"

#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/meshes/MeshLibraries.h>
#include <lumora/render/meshes/SkeletalMesh.h>
#include <lumora/render/meshes/SkeletalMeshInstance.h>
#include <lumora/render/meshes/StaticMeshInstance.h>
#include <lumora/scene/animation/AsyncAnimTrack.h>
#include <lumora/scene/animation/SyncAnimTrack.h>

namespace lumora::fuzz {
namespace {

/// Two triangles, one facing either way.
template <class T>
Ref<T> AddMesh()
{
    const Ref<T> mesh = Make<T>();
    mesh->ID = NewID();
    // The vertex lists run in parallel, one entry for each of the three vertices. Another vertex
    // needs an entry in each of them, and two more in the bone lists of AddSkin.
    mesh->Vertices = List<Vector3>{{0, 0, 0}, {12, 0, 0}, {0, 12, 0}};
    mesh->Normals = List<Vector3>{{0, 0, 1}, {0, 0, 1}, {0, 1, 0}};
    mesh->TextureCoords = List<Vector2>{{0, 0}, {1, 0}, {0, 1}};
    mesh->Tangents = List<Vector4>{{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    // The second triangle is the first one with its order reversed, so one of them faces the
    // viewer from either side.
    mesh->Indices = List<unsigned short>{0, 1, 2, 2, 1, 0};
    LibraryManager::Instance()->GetCurrentMeshLibrary()->Add(mesh.Get(), true);
    return mesh;
}

Ref<Skeleton> AddSkeleton()
{
    // One matrix for each of the two bones below.
    const Matrix4 pose[] = {Matrix4::Identity, Matrix4::FromTranslation({6, 0, 0})};
    const Ref<Skeleton> skeleton = Make<Skeleton>();
    skeleton->ID = NewID();
    skeleton->SetBones({{0, 0, u"Spine"}, {1, 0, u"Edge"}});
    skeleton->SetBindPose(pose);
    LibraryManager::Instance()->GetCurrentSkeletonLibrary()->Add(skeleton.Get(), true);
    return skeleton;
}

Ref<SkeletalAnimation> AddAnimation(const Skeleton& skeleton)
{
    // Only bent has values of its own; rest keeps the defaults. The rotation has length 1, as 0.36
    // + 0.64 = 1, and turns by about 74 degrees around z. Both keyframes hold one entry per bone.
    const SkeletalTypes::BoneTransformation rest[2], bent[2] = {{}, {{0, 0, 0.6f, 0.8f}, {1, 2, 0}}};
    const Ref<SkeletalAnimation> animation = Make<SkeletalAnimation>();
    animation->ID = NewID();
    animation->SkeletonID = skeleton.GetID();
    animation->SetFramerate(10.0f);
    animation->SetKeyframe(rest, std::size(rest));
    animation->SetKeyframe(bent, std::size(bent));
    LibraryManager::Instance()->GetCurrentSkeletalAnimationLibrary()->Add(animation.Get(), true);
    return animation;
}

SkeletalMeshInstance& AddSkin(Timeline& parent)
{
    const Ref<SkeletalMesh> mesh = AddMesh<SkeletalMesh>();
    mesh->SetSkeleton(AddSkeleton());
    mesh->VertexInfluenceCount = 2;
    // Two entries per vertex, matched with the weights below: vertex 1 follows bone 1 by 0.75 and
    // bone 0 by 0.25. The weights of a vertex add up to 1.
    mesh->BoneIndices = List<unsigned short>{0, 1, 1, 0, 0, 1};
    mesh->BoneWeights = List<RealFloat>{1.0f, 0.0f, 0.75f, 0.25f, 0.5f, 0.5f};

    const auto track = MakeRef<SyncAnimTrack>();
    track->SetAnimation(AddAnimation(*mesh->GetSkeleton()));
    track->SetEaseParameters(AnimEaseFunction::Quad, 100.0f, AnimEaseFunction::Elastic, 100.0f);
    Animate(track->AnimationEnabled, {true, true, false});
    Animate(track->AnimationPercentage, {0.0f, 0.5f, 1.0f});

    SkeletalMeshInstance& skin = Add<SkeletalMeshInstance>(parent);
    skin.MaterialInstance.SetMaterial(AddSkinningMaterial());
    skin.SetMesh(mesh);
    // AddSkinnedMesh fetches the track from index 0 again to share its animation.
    skin.SetTrack(track, 0);
    return skin;
}

} // namespace

void AddStaticMesh(Timeline& scene)
{
    StaticMeshInstance& instance = Add<StaticMeshInstance>(scene);
    instance.MaterialInstance.SetMaterial(BuiltInMaterial::BackFaceLighting);
    instance.MaterialInstance.SetTexture("DiffuseMap"_id, AddTexture());
    instance.SetMesh(AddMesh<StaticMesh>());
}

void AddSkinnedMesh(Timeline& scene)
{
    SkeletalMeshInstance& skin = AddSkin(scene);
    for (const AnimBlendMode::Enum mode : {AnimBlendMode::Normalized, AnimBlendMode::Additive}) {
        const auto track = MakeRef<AsyncAnimTrack>();
        track->SetAnimation(skin.GetSyncTrack(0)->GetAnimation());
        track->SetName(u"Wave");
        track->SetBlendMode(mode);
        track->SetEnabledByDefault(true);
        track->SetDefaultPlaybackPercentage(0.5f);
        // The current count is the next free index, so the second track lands behind the first and
        // does not replace it.
        skin.SetTrack(track, skin.GetAsyncTrackCount());
    }
}

void AddDeformablePage(Timeline& scene)
{
    Timeline& book = AddLoop(scene);
    book.Deformable = true;
    AddSkin(book);
    // The sprite gets a loop of its own, so that the deformable timeline holds a nested timeline
    // beside the skin.
    AddSprite(AddLoop(book), nullptr);
}

} // namespace lumora::fuzz
