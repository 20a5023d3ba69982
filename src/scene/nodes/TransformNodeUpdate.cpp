// What a transform node does in every frame.

#include <lumora/scene/nodes/TransformNode.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/effects/Effect.h>
#include <lumora/render/effects/Mask.h>
#include <lumora/scene/timeline/Timeline.h>

namespace lumora::zandel {

namespace {

/// Stands in for a merged opacity of 0 above animation nodes, which have to be updated to finish their fade.
constexpr float KeepAliveOpacity = 0.01f;

/// Calls `function` with each child of `parent` that is a transform node.
template <class Function>
void ForEachTransformChild(const Node& parent, Function function)
{
    for (Node* child : parent.GetChildren()) {
        // Both TransformNode constructors set this kind, which is what makes the cast valid.
        if (child->Is(NodeKind::Transform))
            function(static_cast<TransformNode&>(*child));
    }
}

} // namespace

void TransformNode::Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous)
{
    // Starts switched off, so that each early return leaves the node undrawn in this frame.
    SetRenderEnabled(false);
    if (!Enabled || !InDuration(frame))
        return;

    const RealFloat localFrame = ToLocalFrame(frame);
    // Opacity goes first, because its value in this frame decides whether the other properties
    // need an update at all.
    Opacity.Update(elapsed, localFrame);
    // The layer children of a hidden node still follow its transform.
    if ((!Visible || Opacity.GetValue() == 0.0f) && !IsLayerParent())
        return;

    m_propertyList.Update(elapsed, localFrame);
    SetRenderEnabled(true);
    InternalUpdate(device, elapsed, localFrame, synchronous);
}

void TransformNode::InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                   bool synchronous)
{
    // CalculateTransform sets this only when it leaves the matrix alone, so a matrix counts as new
    // unless told otherwise.
    m_localMatrixKept = false;
    CalculateTransform(device);
    const uint64_t parentStamp = device.GetTransformStamp();
    // The world matrix depends on the local matrix and on the transform held by the device. The
    // merge is skipped only if the first was kept and the stamp of the second is that of the last
    // merge.
    if (!m_localMatrixKept || parentStamp != m_mergedStamp) {
        m_worldMatrix = device.MergeTransformMatrix(m_localMatrix);
        m_mergedStamp = parentStamp;
        m_worldStamp.Next();
    }
    m_mergedOpacity = device.MergeOpacity(Opacity.GetValue());

    if (HasMask()) [[unlikely]]
        UpdateMasks(device, elapsed, frame, synchronous);
    for (unsigned i = 0; i < m_effects.GetCount(); ++i)
        m_effects[i]->Update(device, elapsed, frame, synchronous);
    UpdateHighlight(device);

    // Has to come before the test below, which would otherwise switch off a node whose animation
    // nodes are still fading.
    if (m_mergedOpacity == 0.0f && GetNumberDescendantAnimationNodes() != 0)
        m_mergedOpacity = KeepAliveOpacity;
    // Visible matters again here, because a hidden layer parent gets this far for the sake of its
    // transform.
    if (m_mergedOpacity == 0.0f || !IsVisibleInParent())
        SetRenderEnabled(false);
}

void TransformNode::CalculateTransform(GraphicsDevice&)
{
    if (!m_transformDirty) {
        m_localMatrixKept = true;
        return;
    }

    const Vector3 translation = GetLayoutPosition() + GetLayoutPositionOffset();
    const Vector3& scale = Scale.GetValue();
    const Vector3& pivot = PivotPosition.GetValue();
    const Quaternion& rotation = Rotation.GetValue();
    // Without a rotation the axes stay as they are and no matrix has to be made from the
    // quaternion.
    simd::Float4 x = {1.0f, 0.0f, 0.0f, 0.0f};
    simd::Float4 y = {0.0f, 1.0f, 0.0f, 0.0f};
    simd::Float4 z = {0.0f, 0.0f, 1.0f, 0.0f};
    if (!rotation.IsIdentity()) {
        // Element by element: loading whole columns would wait for the stores that have just made them.
        const Matrix4 turn = Matrix4::FromRotation(rotation);
        x = simd::Float4{turn[0], turn[1], turn[2], 0.0f};
        y = simd::Float4{turn[4], turn[5], turn[6], 0.0f};
        z = simd::Float4{turn[8], turn[9], turn[10], 0.0f};
    }

    // The product of the five factors, without the terms that their zeros cancel.
    const simd::Float4 origin = {translation.x, translation.y, translation.z, 1.0f};
    const Vector3 layoutScale = TransformNode::GetLayoutScale();
    float* local = m_localMatrix.Data();
    simd::Store(x * (scale.x * layoutScale.x), local);
    simd::Store(y * (scale.y * layoutScale.y), local + 4);
    simd::Store(z * (scale.z * layoutScale.z), local + 8);
    // The pivot is scaled by Scale but not by the layout scale. Without rotation, a translation of
    // 100, a scale of 2 and a pivot of 10 along x put the origin at 100 + 2 * 10 = 120.
    simd::Store(x * (scale.x * pivot.x) + y * (scale.y * pivot.y) + z * (scale.z * pivot.z) + origin, local + 12);
    // Until one of the change handlers or layout setters marks it again, later frames keep this
    // matrix.
    m_transformDirty = false;
}

void TransformNode::UpdateMasks(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                                bool synchronous)
{
    // Masks run on the frame of the timeline that holds the node, not on the node's local frame;
    // the local frame serves only when the parent is no timeline or there is none.
    RealFloat maskFrame = frame;
    const Node* parent = GetParent();
    if (parent && parent->Is(NodeKind::Timeline)) {
        maskFrame = static_cast<const Timeline*>(parent)->GetFrame();
    } else if (parent) {
        DebugTrace(TraceLevel::Debug,
                   "Unexpected parent node not a timeline when determining TransformNode %s's parent\n",
                   Name.GetValue());
    }

    for (const Ref<Mask>& mask : m_masks)
        mask->Update(device, elapsed, maskFrame, synchronous);
}

void TransformNode::UpdateHighlight(GraphicsDevice& device) const
{
    const Color& color = Highlight.GetValue();
    if (color.alpha != 0.0f) {
        device.SetHighlightedNode(this);
        device.SetHighlightColor(color);
    } else if (device.GetHighlightedNode() == this) {
        device.SetHighlightedNode(nullptr);
    }
}

bool TransformNode::IsVisibleInParent() const
{
    // The parent's flag has to be settled first. Update sets it before InternalUpdate, and
    // AdjustRenderFlag before it turns to the children.
    return Visible && (!GetParent() || GetParent()->RenderEnabled());
}

void TransformNode::Render(GraphicsDevice& device)
{
    if (!RenderEnabled())
        return;

    // In any other mode nothing is drawn.
    switch (device.GetRenderMode()) {
    case RenderMode::Selection:
        return InternalSelect(device);
    case RenderMode::Render:
    case RenderMode::ShadowMap:
        return InternalRender(device);
    }
}

// Carries a new opacity down the tree without an update: a parent's 0.5 and an own 0.5 give 0.25,
// which is then what the children multiply by.
void TransformNode::MergeOpacity(const RealFloat& parentOpacity)
{
    m_mergedOpacity = Opacity.GetValue() * parentOpacity;
    UpdateChildrenOpacity();
}

void TransformNode::UpdateChildrenOpacity()
{
    ForEachTransformChild(*this, [this](TransformNode& child) { child.MergeOpacity(m_mergedOpacity); });
}

void TransformNode::AdjustRenderFlag(const bool& force, bool cull)
{
    // MergeOpacity can leave a plain 0, without KeepAliveOpacity, so the animation nodes are asked
    // about again here.
    const bool hasOpacity = m_mergedOpacity != 0.0f || GetNumberDescendantAnimationNodes() != 0;
    SetRenderEnabled(force || (Enabled && InDuration() && hasOpacity && IsVisibleInParent()));
    if (cull)
        AdjustRenderFlagByCullingState();
    // The force is not handed on: children are judged by their own state, but against the flag
    // just set on this node.
    ForEachTransformChild(*this, [cull](TransformNode& child) { child.AdjustRenderFlag(false, cull); });
}

} // namespace lumora::zandel
