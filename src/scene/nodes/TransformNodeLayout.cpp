// How a change of size travels from a node to its children.

#include <lumora/scene/nodes/TransformNode.h>

#include <lumora/scene/content/Host.h>

namespace lumora::zandel {

namespace {

// The factor that stretches a size by an offset: a size of 200 with an offset of 50 gives 250 /
// 200 = 1.25. A size of 0 cannot be stretched and gives 1, which also avoids the division by zero.
float GetAxisScale(float size, float offset)
{
    return size == 0.0f ? 1.0f : (size + offset) / size;
}

} // namespace

void TransformNode::SetLayoutPositionOffset(const Vector3& offset)
{
    // Setting the value already in force neither creates the rare state nor makes the matrix
    // dirty.
    if (offset == TransformNode::GetLayoutPositionOffset())
        return;

    Rare().layoutPositionOffset = offset;
    m_transformDirty = true;
    Dirty::SetDirty();
}

void TransformNode::SetLayoutSizeOffsetOverride(const Vector3& offset)
{
    if (offset == TransformNode::GetLayoutSizeOffset())
        return;

    Rare().layoutSizeOffset = offset;
    m_transformDirty = true;
    // Only the children are adjusted here. The node's own layout scale is left to derived classes,
    // as Null does after calling this.
    SetLayoutSizeOffsetOnChildren(offset);
}

void TransformNode::SetLayoutSizeOffsetOnChildren(const Vector3& offset)
{
    for (unsigned i = 0; i < GetChildren().GetCount(); ++i) {
        Node* child = GetChildren()[i];
        const Alignment alignment = child->LayoutAlignment;
        Vector3 position;
        Vector3 size;
        bool moved = false;
        bool resized = false;
        GetAlignmentFigures(alignment.x, offset.x, position.x, size.x, moved, resized);
        GetAlignmentFigures(alignment.y, offset.y, position.y, size.y, moved, resized);
        GetAlignmentFigures(alignment.z, offset.z, position.z, size.z, moved, resized);

        // The flags gather over the three axes, so one centred axis is enough to send the whole
        // position.
        if (moved)
            child->SetLayoutPositionOffset(position);
        if (resized)
            child->SetLayoutSizeOffset(size);
    }
}

void TransformNode::GetAlignmentFigures(GenericAlignment::Enum alignment, RealFloat offset, RealFloat& position,
                                        RealFloat& size, bool& moved, bool& resized)
{
    // For a parent that grew by 40, a centred child moves by 20, a far one moves by 40, a
    // stretched one stays put and grows by 40, and a near one is left alone.
    switch (alignment) {
    case GenericAlignment::Near:
        break;
    case GenericAlignment::Center:
        position = offset / 2.0f;
        moved = true;
        break;
    case GenericAlignment::Far:
        position = offset;
        moved = true;
        break;
    case GenericAlignment::Stretch:
        size = offset;
        resized = true;
        break;
    }
}

Vector3 TransformNode::CalculateLayoutScale() const
{
    const Vector3 size = GetLayoutSize();
    const Vector3 offset = TransformNode::GetLayoutSizeOffset();
    return {GetAxisScale(size.x, offset.x), GetAxisScale(size.y, offset.y), GetAxisScale(size.z, offset.z)};
}

void TransformNode::SetLayoutScale(const Vector3& scale)
{
    if (scale == TransformNode::GetLayoutScale())
        return;

    Rare().layoutScale = scale;
    m_transformDirty = true;
}

} // namespace lumora::zandel
