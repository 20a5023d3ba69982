#pragma once

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/math/Size.h>
#include <lumora/foundation/math/TransformStamp.h>
#include <lumora/material/graph/MaterialValues.h>
#include <lumora/scene/nodes/Node.h>
#include <lumora/scene/properties/AnimatedProperty.h>

namespace lumora::zandel {

class Effect;
class Mask;

/// A node with a place, an orientation, a size and an opacity, and with masks and effects.
///
/// A point of its content is scaled by the layout, moved by `PivotPosition`, scaled, rotated, and moved by `Position`,
/// in that order. The local matrix is only recomputed after one of those has changed. The world matrix and the merged
/// opacity are those of the last update that reached the node.
class ZANDEL_API TransformNode : public Node {
    ZANDEL_REFLECT(TransformNode, Node)

public:
    /// A merged opacity below this needs blending.
    static constexpr float OpaqueThreshold = 0.999f;
    static constexpr BlenderAlgorithm::Enum DefaultOverlayMode = BlenderAlgorithm::Algorithm8;

    TransformNode();
    /// Shares the controllers and masks and clones the effects. What a layout did to `other` is not copied.
    TransformNode(const TransformNode& other);
    ~TransformNode() override;

    void Accept(INodeVisitor& visitor) override;
    const Matrix4& GetWorldMatrix() const override { return m_worldMatrix; }
    RealFloat GetOpacity() const override { return m_mergedOpacity; }
    using Node::Update;
    void Update(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous) override;
    void Render(GraphicsDevice& device) override;
    void Emit(MemoryTracer* tracer) override;

    Vector3 GetLayoutSizeOffset() const override { return m_rare ? m_rare->layoutSizeOffset : Vector3(); }
    void SetLayoutSizeOffsetOverride(const Vector3& offset) override;
    Vector3 GetLayoutPosition() const override { return Position.GetValue(); }
    Vector3 GetLayoutPositionOffset() const override { return m_rare ? m_rare->layoutPositionOffset : Vector3(); }
    void SetLayoutPositionOffset(const Vector3& offset) override;

    /// Moves or stretches each child, by its `LayoutAlignment`, for a change of this node's size.
    virtual void SetLayoutSizeOffsetOnChildren(const Vector3& offset);
    /// Adds a clone of `effect`.
    virtual void AddEffect(Effect* effect);
    virtual void AdjustRenderFlagByCullingState() {}
    /// Shares `mask`, unless the node already has it.
    virtual void AddMask(Ref<Mask> mask);
    virtual void RemoveMask(Ref<Mask> mask);
    virtual void RemoveAllMasks();
    virtual bool HasColorAttribute() const { return false; }
    /// Brings the local matrix up to date.
    virtual void CalculateTransform(GraphicsDevice& device);
    /// Tests the rectangle from the origin to `size`, clipped by the masks, against the device's selection point.
    /// `hit` is in the node's own space.
    virtual bool IsSelect(GraphicsDevice& device, const SizeT<int>& size, Vector2& hit, RealFloat& depth);
    /// Whether a point of the node's space is inside its masks and those of the nodes it hangs under.
    virtual bool MaskSelectDetect(const Vector3& point);
    virtual Vector3 GetLayoutScale() const { return m_rare ? m_rare->layoutScale : Vector3(1.0f, 1.0f, 1.0f); }
    /// The scale that takes the layout size to the effective one; 1 on an axis without size.
    virtual Vector3 CalculateLayoutScale() const;

    void SetLayoutScale(const Vector3& scale);
    /// One axis of `SetLayoutSizeOffsetOnChildren`. Writes only the outputs that the alignment concerns.
    static void GetAlignmentFigures(GenericAlignment::Enum alignment, RealFloat offset, RealFloat& position,
                                    RealFloat& size, bool& moved, bool& resized);

    /// Takes the place of `other`: its values, controllers, user data and layout. Its masks and effects are added to
    /// those that are here.
    void CopyTransform(const TransformNode& other);

    const Matrix4& GetLocalMatrix() const { return m_localMatrix; }
    const Matrix4& GetToNDCMatrix() const { return Matrix4::Identity; }
    RealFloat GetZOffset() const { return m_rare ? m_rare->zOffset : RealFloat(); }

    /// Does not ask for a redraw.
    void SetVisible(bool visible) { Visible = visible; }
    bool IsTransparent() const { return m_mergedOpacity < OpaqueThreshold; }
    /// Recompute the merged opacity of the subtree, or of all below this node, without an update.
    void MergeOpacity(const RealFloat& parentOpacity);
    void UpdateChildrenOpacity();
    /// Recomputes `RenderEnabled()` in the subtree without an update. `force` enables this node whatever its state;
    /// `cull` lets nodes that are culled disable themselves.
    void AdjustRenderFlag(const bool& force, bool cull);

    bool HasMask() const { return !m_masks.IsEmpty(); }
    const List<Ref<Mask>>& GetMasks() const { return m_masks; }
    Ref<Mask>* MaskBegin() { return m_masks.begin(); }
    Ref<Mask>* MaskEnd() { return m_masks.end(); }
    const Ref<Mask>* MaskBegin() const { return m_masks.begin(); }
    const Ref<Mask>* MaskEnd() const { return m_masks.end(); }

    const List<Ref<Effect>>& GetEffects() const { return m_effects; }
    /// Both take in the classes derived from the one named.
    bool HasEffect(unsigned classHash) const;
    void RemoveEffects(unsigned classHash);

    // What a render object draws over the node

    bool HasHighlight() const { return m_hasHighlight; }
    bool HasOverlay() const { return m_hasOverlay; }
    const Color& GetOverlayColor() const { return m_rare ? m_rare->overlayColor : Color::White; }
    BlenderAlgorithm::Enum GetOverlayMode() const { return m_rare ? m_rare->overlayMode : DefaultOverlayMode; }
    void SetHasOverlay(bool hasOverlay) { m_hasOverlay = hasOverlay; }
    void SetOverlayColor(const Color& color) { Rare().overlayColor = color; }
    void SetOverlayMode(BlenderAlgorithm::Enum mode) { Rare().overlayMode = mode; }

protected:
    void RegisterProperties() override;
    void InternalUpdate(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame,
                        bool synchronous) override;
    bool InternalSave(Serializer& writer) override;
    bool InternalLoad(Deserializer& reader) override;

    bool HasTransformParent() const { return GetParent() && GetParent()->Is(NodeKind::Transform); }
    /// `CopyTransform` without the masks and effects.
    void CopyPlacement(const TransformNode& other);

private:
    /// What few nodes set: the offsets and scale a layout gave, the overlay and the depth offset. Made by the first
    /// setter that writes one of them; until then the accessors answer the defaults.
    struct RareState {
        Vector3 layoutScale{1.0f, 1.0f, 1.0f};
        Vector3 layoutSizeOffset;
        Vector3 layoutPositionOffset;
        RealFloat zOffset;
        Color overlayColor = Color::White;
        BlenderAlgorithm::Enum overlayMode = DefaultOverlayMode;
    };

    RareState& Rare();

protected:
    // Every update goes over all the rest, and drawing over what comes before `Visible`. `Lookahead` relies on that.
    bool m_transformDirty = true;
    bool m_hasHighlight = false;
    bool m_hasOverlay = false;
    /// Set by `CalculateTransform` when the local matrix stayed as it was.
    bool m_localMatrixKept = false;
    RealFloat m_mergedOpacity = 1.0f;

private:
    ScopedPointer<RareState> m_rare;

protected:
    List<Ref<Mask>> m_masks;
    List<Ref<Effect>> m_effects;
    /// Names the world matrix, and the device's transform that it was merged with: while neither that nor the local
    /// matrix changes, the world matrix stays.
    TransformStamp m_worldStamp;
    uint64_t m_mergedStamp = TransformStamp::None;
    Matrix4 m_worldMatrix;

public:
    /// The node lies in the plane of the screen.
    PrimitiveProperty<bool> TwoDimension{true};
    /// An invisible node is neither updated nor drawn.
    PrimitiveProperty<bool> Visible{true};
    /// The node advances this one itself, ahead of the others: at 0 it need not look at them.
    RealAnimatedProperty Opacity{1.0f};
    Vector3AnimatedProperty Position{Vector3()};
    QuaternionAnimatedProperty Rotation{Quaternion()};
    Vector3AnimatedProperty Scale{Vector3(1.0f, 1.0f, 1.0f)};
    /// Where the content lies relative to the origin about which it is scaled and rotated.
    Vector3AnimatedProperty PivotPosition{Vector3()};
    /// Any alpha but 0 makes this the device's highlighted node.
    BaseAnimatedProperty<Color> Highlight{Color::None};
    /// `Opacity` never joins the update list, which would advance it a second time.
    using Properties = PropertyTable<PropertyRow<"Position"_id, &TransformNode::Position>,
                                     PropertyRow<"Rotation"_id, &TransformNode::Rotation>,
                                     PropertyRow<"Scale"_id, &TransformNode::Scale>,
                                     PropertyRow<"Opacity"_id, &TransformNode::Opacity, PropertyRowKind::OwnUpdate>,
                                     PropertyRow<"Visible"_id, &TransformNode::Visible>,
                                     PropertyRow<"PivotPosition"_id, &TransformNode::PivotPosition>,
                                     PropertyRow<"TwoDimension"_id, &TransformNode::TwoDimension>,
                                     PropertyRow<"Highlight"_id, &TransformNode::Highlight>>;

protected:
    Matrix4 m_localMatrix;

private:
    friend class Lookahead;

    void RegisterTransformProperties();
    void MarkTransformDirty() { m_transformDirty = true; }
    void CopyMasksAndEffects(const TransformNode& other);
    void AdoptEffect(const Ref<Effect>& effect);
    void UpdateMasks(GraphicsDevice& device, const RealFloat& elapsed, const RealFloat& frame, bool synchronous);
    void UpdateHighlight(GraphicsDevice& device) const;
    bool IsVisibleInParent() const;
    bool IsInsideOwnMasks(const Vector3& point) const;
    bool LoadMasks(Deserializer& reader);
    bool LoadEffects(Deserializer& reader);
};

} // namespace lumora::zandel
