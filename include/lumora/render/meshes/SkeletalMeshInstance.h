#pragma once

#include <lumora/render/meshes/MeshInstance.h>
#include <lumora/render/meshes/SkeletalMesh.h>

namespace lumora::zandel {

class AsyncAnimTrack;
class SyncAnimTrack;

/// A node that draws a skeletal mesh in the pose that its animation tracks add up to.
///
/// Each update blends the active tracks, the synchronous ones first, into one matrix for each bone, which the
/// material's "BoneSpaces" block reads in place. As soon as two tracks are active, those of blend mode 0 share a weight
/// of 1 among them; the others add their own weight on top. A steady frame allocates nothing. All instances blend in
/// one scratch list, so two of them must never be updated at the same time.
///
///     instance->MaterialInstance.SetMaterial(skinningMaterial);
///     instance->SetMesh(mesh);
///     instance->SetTrack(walk, 0);
class ZANDEL_API SkeletalMeshInstance : public MeshInstance {
    ZANDEL_REFLECT(SkeletalMeshInstance, MeshInstance)

public:
    SkeletalMeshInstance();
    /// The copy shares the mesh and has copies of the tracks.
    SkeletalMeshInstance(const SkeletalMeshInstance& other);
    ~SkeletalMeshInstance() override;

    void Draw(GraphicsDevice& device, const DrawParams& params, DrawPass::Enum pass) override;
    void Emit(MemoryTracer* tracer) override;
    /// A cube that holds the bind pose in any orientation and moves with the root bone; all zero without a mesh.
    AABounds GetAABounds(const Matrix4& transform) const override;

    /// Also configures the material instance for the mesh, so bind the material first. Null is allowed.
    void SetMesh(const Ref<SkeletalMesh>& mesh);
    Ref<SkeletalMesh> GetMesh() const { return m_mesh; }
    /// One matrix for each bone of the mesh's skeleton, as of the last update.
    const List<Matrix4>& GetBoneSpaces() const { return m_boneSpaces; }

    unsigned int GetSyncTrackCount() const { return m_syncTracks.GetCount(); }
    unsigned int GetAsyncTrackCount() const { return m_asyncTracks.GetCount(); }
    /// Null for an empty place and for an index past the end.
    Ref<SyncAnimTrack> GetSyncTrack(unsigned int index) const;
    Ref<AsyncAnimTrack> GetAsyncTrack(unsigned int index) const;
    /// The list grows to hold the index, with empty places in between. Those are not saved.
    void SetTrack(Ref<SyncAnimTrack> track, unsigned int index);
    void SetTrack(Ref<AsyncAnimTrack> track, unsigned int index);

    /// Draws a row of debug lines for each active track: its blend mode, its progress and its weight.
    void DebugAnimTracks(GraphicsDevice& device);

protected:
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;
    void InternalDrawSetup(GraphicsDevice& device, DrawParams& params) override;
    /// False without a mesh.
    bool InternalSave(Serializer& writer) override;
    bool InternalLoad(Deserializer& reader) override;

private:
    using BoneTransformation = SkeletalTypes::BoneTransformation;

    struct ActiveTracks {
        unsigned int count = 0;
        /// Of those that share their weight.
        float weightSum = 0.0f;
    };

    template <class T>
    void UpdateTracks(const List<Ref<T>>& tracks, const RealFloat& elapsed, const RealFloat& frame,
                      ActiveTracks& active);
    template <class T>
    void BlendTracks(const List<Ref<T>>& tracks, float normaliser);
    void BlendTransforms(BoneTransformation* accumulator, const BoneTransformation* sample, float weight) const;
    /// Gives the bone spaces and the scratch list room for the mesh's skeleton, and answers it; null without one.
    const Skeleton* FitToSkeleton();
    void ShowBoneSpacesToMaterial();

    /// The blend so far, one entry for each bone, and behind it one track's sample. It only grows.
    static List<BoneTransformation> s_transformBlendCache;

    Ref<SkeletalMesh> m_mesh;
    List<Ref<SyncAnimTrack>> m_syncTracks;
    List<Ref<AsyncAnimTrack>> m_asyncTracks;
    List<Matrix4> m_boneSpaces;
};

} // namespace lumora::zandel
