// A skinned node's mesh, its lists of tracks and its record in content.

#include <lumora/render/meshes/SkeletalMeshInstance.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/meshes/MeshLibraries.h>
#include <lumora/scene/animation/AsyncAnimTrack.h>
#include <lumora/scene/animation/SyncAnimTrack.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::zandel {

namespace {

constexpr uint32_t MeshId = "MeshID"_id;
constexpr uint32_t SyncTrackId = "SyncAnimTrack"_id;
constexpr uint32_t AsyncTrackId = "AsyncAnimTrack"_id;

// An index past the end gives an empty reference, just like a slot without a track, so one test
// covers both.
template <class T>
Ref<T> GetTrack(const List<Ref<T>>& tracks, unsigned int index)
{
    return index < tracks.GetCount() ? tracks[index] : Ref<T>();
}

// Grows the list as far as the index needs: storing at 4 in a list of 2 resizes it to 5, and slots
// 2 and 3 are given no track here. UINT32_MAX is refused because index + 1 would wrap around to 0.
// If the list can't grow, the track is dropped without a report.
template <class T>
void StoreTrack(List<Ref<T>>& tracks, Ref<T> track, unsigned int index)
{
    if (index < tracks.GetCount() || (index != UINT32_MAX && tracks.Resize(index + 1)))
        tracks[index] = std::move(track);
}

// Replaces each track in its own list by a duplicate, so that two nodes don't advance or reweight
// the same object. Empty slots stay empty, which keeps the indices the same.
template <class T>
List<Ref<T>> CopyTracks(List<Ref<T>> tracks)
{
    for (Ref<T>& track : tracks) {
        if (track)
            track = new T(*track);
    }
    return tracks;
}

// Empty slots leave no record, so the indices close up over a save and a load: tracks in slots 0
// and 2 come back in slots 0 and 1.
template <class T>
bool SaveTracks(Serializer& writer, uint32_t id, const List<Ref<T>>& tracks)
{
    for (const Ref<T>& track : tracks) {
        if (!track)
            continue;

        ScopedTag tag(writer, id);
        if (!tag || !track->Save(writer) || !tag.Close())
            return false;
    }
    return true;
}

// Replaces the list with one new track for each stored child of that ID. When a child fails, the
// tracks read before it stay in the list although the load reports failure.
template <class T>
bool LoadTracks(Deserializer& reader, uint32_t id, List<Ref<T>>& tracks)
{
    tracks.RemoveAll();
    ChildNodes stored(reader, id);
    while (stored.Next()) {
        const Ref<T> track = new T;
        if (!track->Load(reader) || !tracks.Add(track))
            return false;
    }
    return !stored.WasTooDeep();
}

template <class T>
void EmitTracks(MemoryTracer* tracer, const List<Ref<T>>& tracks)
{
    tracer->EmitAllocation(tracks.GetCount() * sizeof(Ref<T>));
    for (const Ref<T>& track : tracks) {
        if (track)
            track->Emit(tracer);
    }
}

} // namespace

SkeletalMeshInstance::SkeletalMeshInstance() = default;

// The mesh is shared with the other node, while the tracks are duplicated so that the two can play
// independently.
SkeletalMeshInstance::SkeletalMeshInstance(const SkeletalMeshInstance& other)
    : MeshInstance(other), m_mesh(other.m_mesh), m_syncTracks(CopyTracks(other.m_syncTracks)),
      m_asyncTracks(CopyTracks(other.m_asyncTracks)), m_boneSpaces(other.m_boneSpaces)
{
    // The copied material instance still points at the other node's matrices.
    ShowBoneSpacesToMaterial();
}

SkeletalMeshInstance::~SkeletalMeshInstance() = default;

void SkeletalMeshInstance::SetMesh(const Ref<SkeletalMesh>& mesh)
{
    MeshID = mesh ? mesh->GetID() : 0;
    m_mesh = mesh;
    // Gives the node a matrix for each bone of the new skeleton now, without waiting for the next
    // update.
    FitToSkeleton();
    if (m_mesh)
        m_mesh->ConfigureMaterial(MaterialInstance);
}

Ref<SyncAnimTrack> SkeletalMeshInstance::GetSyncTrack(unsigned int index) const
{
    return GetTrack(m_syncTracks, index);
}

Ref<AsyncAnimTrack> SkeletalMeshInstance::GetAsyncTrack(unsigned int index) const
{
    return GetTrack(m_asyncTracks, index);
}

void SkeletalMeshInstance::SetTrack(Ref<SyncAnimTrack> track, unsigned int index)
{
    StoreTrack(m_syncTracks, std::move(track), index);
}

void SkeletalMeshInstance::SetTrack(Ref<AsyncAnimTrack> track, unsigned int index)
{
    StoreTrack(m_asyncTracks, std::move(track), index);
}

void SkeletalMeshInstance::Draw(GraphicsDevice& device, const DrawParams& params, DrawPass::Enum pass)
{
    DrawMesh(m_mesh.Get(), device, params, pass);
}

// Puts a cube around the bind pose box, with the distance from centre to corner as half its edge,
// so the box may turn about its centre in any direction and stay inside. Half sizes of 1, 2 and 2
// give a radius of 3 and a cube with edges of 6. Of the current pose, only the first bone's
// translation is taken into account.
AABounds SkeletalMeshInstance::GetAABounds(const Matrix4& transform) const
{
    if (!m_mesh)
        return {};

    const AABounds bindPose = m_mesh->GetAABounds(transform);
    const Vector3 centre = (bindPose.minimum + bindPose.maximum) * 0.5f;
    const RealFloat radius = (bindPose.minimum - centre).GetLength();
    const Vector3 reach(radius, radius, radius);
    // Subtracting the transform's own translation leaves just the bone's offset, turned and scaled
    // into the target space.
    const Vector3 rootMotion =
        m_boneSpaces.IsEmpty() ? Vector3() : transform * m_boneSpaces[0].GetTranslation() - transform.GetTranslation();
    return {centre - reach + rootMotion, centre + reach + rootMotion};
}

bool SkeletalMeshInstance::InternalSave(Serializer& writer)
{
    // The mesh is tested first, so a node without one fails before anything is written.
    return m_mesh && TransformNode::InternalSave(writer) && writer.WriteAttribute(MeshId, m_mesh->GetID()) &&
           SaveTracks(writer, SyncTrackId, m_syncTracks) && SaveTracks(writer, AsyncTrackId, m_asyncTracks);
}

bool SkeletalMeshInstance::InternalLoad(Deserializer& reader)
{
    uint32_t id;
    Ref<MeshBase> mesh;
    if (!TransformNode::InternalLoad(reader) || !reader.ReadAttribute(MeshId, id) ||
        !LibraryManager::Instance()->GetCurrentMeshLibrary()->Find(id, mesh) || !mesh)
        return false;

    // The library finds meshes by ID whatever their kind, so a mesh that was found may still be
    // unfit for skinning.
    if (!mesh->GetSkeletalMesh()) {
        Trace(TraceLevel::Error, "%s doesn't contain a skeletal mesh\n", Name.GetValue());
        return false;
    }

    // Reached after the checks, so a failed lookup leaves the former mesh in place.
    SetMesh(mesh->GetSkeletalMesh());
    return LoadTracks(reader, SyncTrackId, m_syncTracks) && LoadTracks(reader, AsyncTrackId, m_asyncTracks);
}

void SkeletalMeshInstance::Emit(MemoryTracer* tracer)
{
    tracer->EmitType(MemoryType::Mesh);
    MeshInstance::Emit(tracer);
    tracer->EmitAllocation(sizeof(SkeletalMeshInstance) - sizeof(MeshInstance), MemoryType::Mesh);
    tracer->EmitAllocation(m_boneSpaces.GetCount() * sizeof(Matrix4), MemoryType::Mesh);
    EmitTracks(tracer, m_syncTracks);
    EmitTracks(tracer, m_asyncTracks);
    if (m_mesh)
        m_mesh->Emit(tracer);
}

} // namespace lumora::zandel
