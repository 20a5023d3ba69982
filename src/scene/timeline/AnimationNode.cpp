#include <lumora/scene/timeline/AnimationNode.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/meshes/SkeletalTypes.h>
#include <lumora/scene/content/Host.h>

namespace lumora::zandel {

namespace {

// The numbers by which logs tell the two traces apart.
constexpr int AdoptTraceNumber = 94;
constexpr int UnAdoptTraceNumber = 32;

} // namespace

AnimationNode::AnimationNode(AnimationPlayState* playState) : m_playState(playState) {}

AnimationNode::AnimationNode(const AnimationNode& other) : Timeline(other) {}

void AnimationNode::AdoptParentsChildren(Timeline* parent)
{
    if (!parent || parent == this)
        return;

    TakeOverSettings(*parent);
    for (const Node* child : parent->GetChildren()) {
        if (child != this && child->GetClassHash() == s_ClassNameHash) {
            Trace(TraceLevel::Error, "%s (%d) child is an animation node: parent=%p, this=%p, child=%p\n",
                  "AdoptParentsChildren", AdoptTraceNumber, parent, this, child);
        }
    }
    parent->GroupChildren(*this);
}

void AnimationNode::TakeOverSettings(const Timeline& parent)
{
    Opacity = parent.Opacity.GetValue();
    Enabled = parent.Enabled;
    TimelineInFrame = parent.TimelineInFrame;
    TimelineDuration = parent.TimelineDuration;
    FramesPerSecond = parent.FramesPerSecond;
    InFrame = parent.InFrame;
    Duration = parent.Duration;
    Dimensions = parent.Dimensions;
    Name = parent.Name.GetValue() + u"AnimationNodeSub";
    m_frame = m_mappedFrame = 0.0f;
    Synchronous = true;
}

void AnimationNode::UnAdoptParentsChildren()
{
    DebugTrace(TraceLevel::Debug, "%s (%d) AnimationNode=%p  \n", "UnAdoptParentsChildren", UnAdoptTraceNumber, this);
    if (Timeline* parent = zandel_cast<Timeline>(GetParent()))
        parent->UngroupChildren(*this);
}

void AnimationNode::SampleCurrentPosition(PositionSample& sample) const
{
    if (HasTransformParent())
        sample = {GetParent()->GetOpacity(), GetParent()->GetWorldMatrix()};
}

void AnimationNode::SampleStartPosition()
{
    SampleCurrentPosition(m_start);
    if (HasTransformParent())
        ComputeRotationAndScale(m_start.worldMatrix, m_startDecomposition);
}

void AnimationNode::InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                   bool synchronous)
{
    if (m_playState) {
        const bool changed = m_playState->Update(elapsed, frame);
        m_transformDirty = m_transformDirty || changed;
        if (changed || m_playState->IsPlaying())
            Dirty::SetDirty();
    }
    TransformNode::InternalUpdate(device, elapsed, frame, synchronous);
}

void AnimationNode::CalculateTransform(GraphicsDevice&)
{
    if (!m_transformDirty)
        return;

    m_localMatrix = Matrix4::Identity;
    if (!HasTransformParent())
        return;

    PositionSample current;
    SampleCurrentPosition(current);
    if (Matrix4Decomposition decomposition; ComputeRotationAndScale(current.worldMatrix, decomposition)) {
        const float percentage = m_playState ? float{m_playState->GetPercentage()} : 1.0f;
        m_localMatrix = BlendTransform(decomposition, percentage);

        // No factor brings back what a parent of opacity 0 has taken.
        const float startOpacity = current.opacity != 0.0f ? m_start.opacity / current.opacity : 1.0f;
        Opacity = RealFloat(startOpacity + percentage * (1.0f - startOpacity));
    }
    m_transformDirty = false;
}

/// The blended placement, relative to the parent's origin, and then the parent's own rotation and scale undone.
Matrix4 AnimationNode::BlendTransform(const Matrix4Decomposition& current, float percentage) const
{
    const Matrix4Decomposition& start = m_startDecomposition;
    const Vector3 offset = m_start.worldMatrix.GetTranslation() - current.translation;
    Quaternion rotation;
    Tween(percentage, 1.0f, start.rotation, current.rotation, rotation);

    Matrix4 blend = Matrix4::FromScale(start.scale + (current.scale - start.scale) * percentage);
    blend.Rotate(rotation);
    blend.SetTranslation(offset - offset * percentage);
    blend.Rotate(current.inverseRotation);
    return Matrix4Multiply(blend, Matrix4::FromScale(current.reciprocalScale));
}

} // namespace lumora::zandel
