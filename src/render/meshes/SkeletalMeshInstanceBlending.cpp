// From a skinned node's tracks to the matrices that its material reads.

#include <lumora/render/meshes/SkeletalMeshInstance.h>

#include <lumora/scene/animation/AsyncAnimTrack.h>
#include <lumora/scene/animation/SyncAnimTrack.h>
#include <lumora/scene/content/Host.h>

#include <algorithm>

namespace lumora::zandel {

namespace {

// Never shrinks the list, so the shared cache stays as large as the largest request so far.
template <class T>
bool GrowTo(List<T>& list, unsigned int count)
{
    return list.GetCount() >= count || list.Resize(count);
}

} // namespace

// Scratch space shared by all instances, so two updates must not overlap. The first boneCount
// entries gather the blended pose and those behind them hold the sample of one track at a time.
List<SkeletalTypes::BoneTransformation> SkeletalMeshInstance::s_transformBlendCache;

void SkeletalMeshInstance::InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                          bool synchronous)
{
    RenderableNode::InternalUpdate(device, elapsed, frame, synchronous);

    ActiveTracks active;
    UpdateTracks(m_syncTracks, elapsed, frame, active);
    UpdateTracks(m_asyncTracks, elapsed, frame, active);
    if (active.count != 0)
        Dirty::SetDirty();

    // Done after the tracks have run, so that a mesh exchanged by a subscriber is already the one
    // that is fitted.
    const Skeleton* skeleton = FitToSkeleton();
    if (!skeleton)
        return;

    // Makes the normalized weights add up to 1: weights 1 and 3 give a normaliser of 0.25 and
    // shares of 0.25 and 0.75. A single active track keeps its weight as it is, so 0.5 stays 0.5.
    // A sum of 0, as with additive tracks alone, must not become a divisor.
    const float normaliser = active.count == 1 || active.weightSum == 0.0f ? 1.0f : 1.0f / active.weightSum;
    // Blending adds to what is there, so the pose of the last update, perhaps another node's, has
    // to go first.
    std::fill_n(s_transformBlendCache.begin(), m_boneSpaces.GetCount(), BoneTransformation());
    BlendTracks(m_syncTracks, normaliser);
    BlendTracks(m_asyncTracks, normaliser);
    skeleton->EvaluateSpaces(s_transformBlendCache.GetData(), m_boneSpaces.GetData());
}

template <class T>
void SkeletalMeshInstance::UpdateTracks(const List<Ref<T>>& tracks, const RealFloat& elapsed, const RealFloat& frame,
                                        ActiveTracks& active)
{
    // A track's subscribers may replace it, or add others.
    for (unsigned int i = 0; i < tracks.GetCount(); ++i) {
        // Holds a reference of its own, so the track outlives its Update even if a subscriber
        // takes it out of the list.
        const Ref<T> track = tracks[i];
        if (!track)
            continue;

        track->Update(elapsed, frame);
        if (!track->IsActive())
            continue;

        ++active.count;
        // Additive tracks are applied at their full weight later, so they don't count towards the
        // sum.
        if (track->GetBlendMode() == AnimBlendMode::Normalized)
            active.weightSum += track->GetWeight();
    }
}

template <class T>
void SkeletalMeshInstance::BlendTracks(const List<Ref<T>>& tracks, float normaliser)
{
    const unsigned int boneCount = m_boneSpaces.GetCount();
    for (const Ref<T>& track : tracks) {
        if (!track || !track->IsActive())
            continue;

        // The animation may have been made for a skeleton with more bones, or with fewer.
        const Ref<SkeletalAnimation>& animation = track->GetAnimation();
        // The sample area must take all of the animation's bones, even those that the skeleton
        // lacks: 30 bones and an animation of 40 need 70 entries.
        const unsigned int sampled = animation ? animation->GetBoneCount() : 0;
        if (!GrowTo(s_transformBlendCache, boneCount + sampled))
            continue;

        // Taken anew for each track, because growing the cache may have moved it.
        BoneTransformation* accumulator = s_transformBlendCache.GetData();
        BoneTransformation* sample = accumulator + boneCount;
        track->EvaluateTransforms(sample);
        // Bones that the animation lacks would otherwise show the sample of an earlier track.
        if (sampled < boneCount)
            std::fill(sample + sampled, sample + boneCount, BoneTransformation());

        const float share = track->GetBlendMode() == AnimBlendMode::Normalized ? normaliser : 1.0f;
        BlendTransforms(accumulator, sample, track->GetWeight() * share);
    }
}

// Stops at the skeleton's last bone, so surplus samples have no effect. A weighted sum of
// rotations loses its unit length, so it is restored before the next track builds on it.
void SkeletalMeshInstance::BlendTransforms(BoneTransformation* accumulator, const BoneTransformation* sample,
                                           float weight) const
{
    for (unsigned int bone = 0; bone < m_boneSpaces.GetCount(); ++bone) {
        SkeletalAnimation::InterpolateAndSumBone(sample + bone, accumulator + bone, weight);
        accumulator[bone].rotation.Normalize();
    }
}

// Returns the skeleton only when both buffers have room for it. Null makes InternalUpdate stop
// before it touches either.
const Skeleton* SkeletalMeshInstance::FitToSkeleton()
{
    const Skeleton* skeleton = m_mesh ? m_mesh->GetSkeleton().Get() : nullptr;
    const unsigned int boneCount = skeleton ? skeleton->GetBoneCount() : 0;
    if (boneCount != m_boneSpaces.GetCount()) [[unlikely]] {
        m_boneSpaces.Resize(boneCount);
        // Resizing may move the matrices, and the material refers to them by address and count.
        ShowBoneSpacesToMaterial();
    }
    return boneCount == m_boneSpaces.GetCount() && GrowTo(s_transformBlendCache, 2 * boneCount) ? skeleton : nullptr;
}

void SkeletalMeshInstance::InternalDrawSetup(GraphicsDevice& device, DrawParams& params)
{
    MeshInstance::InternalDrawSetup(device, params);
    ShowBoneSpacesToMaterial();
}

void SkeletalMeshInstance::ShowBoneSpacesToMaterial()
{
    MaterialInstance.SetArray(MaterialInstance.GetStandardBlocks().BoneSpaces, m_boneSpaces.GetData(),
                              m_boneSpaces.GetCount());
}

} // namespace lumora::zandel
