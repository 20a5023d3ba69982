#pragma once

#include <lumora/foundation/math/Matrix4Decomposition.h>
#include <lumora/scene/animation/AnimationPlayState.h>
#include <lumora/scene/timeline/Timeline.h>

namespace lumora::zandel {

/// Lets a timeline's children glide from where the timeline was to where it is now, as a play state runs from 0 to 1.
///
///     const auto glide = MakeRef<AnimationNode>(playState.Get());
///     glide->AdoptParentsChildren(panel.Get());
///     glide->SampleStartPosition();
///     panel->Position = destination;
///     playState->PlayRange(0.3f, 0.0f, 1.0f, 1.0f, AnimationPlayMode::Once, Interpolate::EaseOutQuad, 0.0f);
///
/// The node computes its own transform and `Opacity`, anew whenever the percentage moves. Content cannot hold one.
class ZANDEL_API AnimationNode : public Timeline {
    ZANDEL_REFLECT(AnimationNode, Timeline)

public:
    struct PositionSample {
        RealFloat opacity;
        Matrix4 worldMatrix;
    };

    /// Shares the play state. A node without one has arrived.
    explicit AnimationNode(AnimationPlayState* playState);
    /// The copy has neither play state nor start position.
    AnimationNode(const AnimationNode& other);

    void CalculateTransform(GraphicsDevice& device) override;

    /// Steps between `parent` and its children, and takes over its timing. During a pass of either, the nodes move in
    /// the parent's next update.
    void AdoptParentsChildren(Timeline* parent);
    /// Hands the children back and leaves the parent, which may drop the last reference. It waits for a pass likewise.
    void UnAdoptParentsChildren();

    /// The parent's state as of its last update. Leaves `sample` alone unless the parent is a `TransformNode`.
    void SampleCurrentPosition(PositionSample& sample) const;
    /// Makes that the place from which the children set out.
    void SampleStartPosition();

protected:
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;

private:
    void TakeOverSettings(const Timeline& parent);
    Matrix4 BlendTransform(const Matrix4Decomposition& current, float percentage) const;

    PositionSample m_start;
    Matrix4Decomposition m_startDecomposition;
    Ref<AnimationPlayState> m_playState;
};

} // namespace lumora::zandel
