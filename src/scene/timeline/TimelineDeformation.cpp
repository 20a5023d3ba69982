// A deformable timeline holds a flat page and a skinned mesh. While a track of the mesh is switched on, the mesh shows
// a snapshot of the page in its place.

#include <lumora/scene/timeline/Timeline.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/meshes/SkeletalMeshInstance.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/animation/SyncAnimTrack.h>

namespace lumora::zandel {

namespace {

/// The names under which authoring tools export a mesh's diffuse texture.
constexpr uint32_t PageTextureNames[] = {"Map2"_id, "map7"_id, "DiffuseMap0"_id};

// Looks at direct children only, as does `FindLastChild`; null when none is of the type.
template <class T>
T* FindFirstChild(const Node& parent)
{
    for (Node* child : parent.GetChildren()) {
        if (T* found = zandel_cast<T>(child))
            return found;
    }
    return nullptr;
}

template <class T>
T* FindLastChild(const Node& parent)
{
    for (unsigned i = parent.GetChildren().GetCount(); i-- > 0;) {
        if (T* found = zandel_cast<T>(parent.GetChildren()[i]))
            return found;
    }
    return nullptr;
}

} // namespace

// Finds the mesh and subscribes to its tracks. May be called again: tracks watched already are
// passed over. False means there is no mesh, which makes `Load` of a deformable timeline fail.
bool Timeline::DeformableLoad()
{
    SkeletalMeshInstance* mesh = FindFirstChild<SkeletalMeshInstance>(*this);
    if (!mesh)
        return false;

    mesh->SetCullMode(CullMode::None);
    // With no track there is nothing to switch the mesh on, so the timeline stops counting as
    // deformable, yet the call succeeds.
    if (mesh->GetSyncTrackCount() == 0)
        Deformable = false;

    // Only the tracks of an earlier call are searched, so that a load stays linear.
    const List<Ref<SyncAnimTrack>> watched = m_deformTracks;
    for (unsigned i = 0; i < mesh->GetSyncTrackCount(); ++i) {
        const Ref<SyncAnimTrack> track = mesh->GetSyncTrack(i);
        if (track && watched.IndexOf(track) < 0 && m_deformTracks.Add(track))
            track->AnimationEnabled.GetChangedEvent()->Subscribe(this, &Timeline::OnDeformTrigger);
    }
    return true;
}

// Counts the tracks that are on, and acts only when the count leaves or reaches 0. Two tracks
// going on, on, off, off give 1, 2, 1, 0: the first event asks for the snapshot and the last puts
// the page back.
void Timeline::OnDeformTrigger(const bool& on)
{
    const bool wasActive = m_deformTriggerCount > 0;
    if (on)
        ++m_deformTriggerCount;
    else if (wasActive)
        --m_deformTriggerCount;
    if ((m_deformTriggerCount > 0) == wasActive)
        return;

    SkeletalMeshInstance* mesh = FindLastChild<SkeletalMeshInstance>(*this);
    Timeline* page = FindLastChild<Timeline>(*this);
    if (!mesh || !page)
        return;

    if (wasActive) {
        page->SetVisible(true);
        mesh->SetVisible(false);
        mesh->MaterialInstance.SetTexture("DiffuseMap"_id, nullptr);
    } else {
        const SizeT<int>& size = page->Dimensions.GetValue();
        // The page stays visible until the snapshot arrives; `OnDeformTextureReady` makes the
        // swap.
        m_askedForDeformTexture = true;
        AddPendingSnapshotTimeline(page, SnapshotCallback(this, &Timeline::OnDeformTextureReady),
                                   {0, 0, size.width, size.height}, 1.0f, ReadPixelsMode::Default);
    }
}

void Timeline::OnDeformTextureReady(Ref<Texture> texture)
{
    // The last track may have gone off while the snapshot was under way, and the page is then
    // showing again.
    if (m_deformTriggerCount == 0)
        return DebugTrace(TraceLevel::Warning, "Deformation texture discarded; deformation is already disabled.\n");

    SkeletalMeshInstance* mesh = FindLastChild<SkeletalMeshInstance>(*this);
    Timeline* page = FindLastChild<Timeline>(*this);
    if (!mesh || !page)
        return;

    // The first name the material accepts is used; if it accepts none, the page stays in view.
    for (const uint32_t name : PageTextureNames) {
        if (mesh->MaterialInstance.SetTexture(name, texture)) {
            page->SetVisible(false);
            mesh->SetVisible(true);
            return;
        }
    }
    Trace(TraceLevel::Error,
          "Failed to locate appropriate diffuse texture to attach deformation texture to in mesh.\n");
}

void Timeline::EndDeformation()
{
    for (const Ref<SyncAnimTrack>& track : m_deformTracks)
        track->AnimationEnabled.GetChangedEvent()->Unsubscribe(this, &Timeline::OnDeformTrigger);
    // An equal callback, built again, identifies the requests to cancel.
    if (m_askedForDeformTexture)
        CancelSnapshots(SnapshotCallback(this, &Timeline::OnDeformTextureReady));
}

} // namespace lumora::zandel
