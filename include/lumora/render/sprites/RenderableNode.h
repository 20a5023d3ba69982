#pragma once

#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/render/sprites/RenderObject.h>
#include <lumora/render/sprites/ShaderPolicy.h>
#include <lumora/scene/nodes/TransformNode.h>

#include <span>

namespace lumora::zandel {

class ParallelLight;

/// An axis-aligned box.
struct AABounds {
    Vector3 minimum;
    Vector3 maximum;

    /// The smallest box around the transformed points. Without points it is inside out: from the largest float to its
    /// negative.
    ZANDEL_API static AABounds Enclosing(std::span<const Vector3> points, const Matrix4& transform);

    bool operator==(const AABounds&) const = default;
};

/// The base of everything that is drawn with a material: sprites, text, meshes and particles.
///
/// Its set-up queues one draw for each of its passes and writes the device's lights, highlight and colour blend, and
/// its own opacity and effects, into its material instance. It draws nothing itself: a back-end registers subclasses
/// that override `Draw`. Render thread only; a steady frame allocates nothing and looks nothing up by name.
class ZANDEL_API RenderableNode : public TransformNode {
    ZANDEL_REFLECT(RenderableNode, TransformNode)

public:
    /// A light term whose intensity is not above this is switched off.
    static constexpr float MinimumIntensity = 0.001f;

    RenderableNode();
    /// The copy is not culled, and has neither render object nor shader policy.
    RenderableNode(const RenderableNode& other);
    ~RenderableNode() override;

    void DrawSetup(GraphicsDevice& device) override;
    /// Stretches the node to its effective layout size.
    void SetLayoutSizeOffsetOverride(const Vector3& offset) override;
    void AdjustRenderFlagByCullingState() override;

    virtual DrawPass::Enum GetDrawPasses() const;
    /// The box around the node's geometry after `transform`; all zero for a class that knows none.
    virtual AABounds GetAABounds(const Matrix4& transform) const;

    /// Takes over the other's material instance and lighting values, unless it has no material.
    void CopyRenderable(const RenderableNode& other);

    /// Writes the device's state and the node's effects into the `StandardBlocks` that `material` has.
    void ApplyStandardLighting(GraphicsDevice& device, MaterialProperty& material) const;
    /// Draws every vertex at the depth `z` or, when that is negative, at its own.
    static void SetZOffset(MaterialProperty& material, RealFloat z);
    static void SetupDrawParams(DrawParams& params, GraphicsDevice& device, const Matrix4& worldView,
                                const Matrix4& worldViewProjection, const Matrix4& projection);

    /// Whether the last update found the node outside the viewport.
    bool IsCulled() const { return m_culled; }
    /// Both are null while the setting "EnableMaterialSystem" is true.
    RenderObject* GetRenderObject() const { return m_renderObject.Get(); }
    ShaderPolicy* GetShaderPolicy() const { return m_shaderPolicy.Get(); }

protected:
    void RegisterProperties() override;
    void InternalRender(GraphicsDevice& device) override;

    /// Complete a draw that has just been queued. Both call `InternalDrawSetup` unless overridden.
    virtual void InternalDrawSetupOpaque(GraphicsDevice& device, DrawParams& params);
    virtual void InternalDrawSetupTransparent(GraphicsDevice& device, DrawParams& params);
    /// Sets the draw's flags and applies the standard lighting.
    virtual void InternalDrawSetup(GraphicsDevice& device, DrawParams& params);

    /// For the end of `InternalUpdate`: takes the node out of the frame when the device culls these points of its
    /// space.
    void UpdateCulling(GraphicsDevice& device, const List<Vector3>& corners);
    void PrefetchDraw(PrefetchStage stage) const override;
    /// Whether the material system is switched off and the node has no render object yet.
    bool NeedsRenderObject() const;
    /// Stores `object`, and the shader policy of that type.
    void SetRenderObject(const Ref<RenderObject>& object, ShaderPolicyType::Enum policy);

    bool m_culled = false;

public:
    BaseAnimatedProperty<bool> AcceptsLights{false};
    RealAnimatedProperty AmbientIntensity{1.0f};
    RealAnimatedProperty DiffuseIntensity{1.0f};
    RealAnimatedProperty SpecularIntensity{1.0f};
    RealAnimatedProperty Shininess{1.0f};
    RealAnimatedProperty Metal{0.0f};
    BaseAnimatedProperty<bool> CastsShadows{false};
    /// Carried for the back-end.
    PrimitiveProperty<int> ShadowSoftness{2};
    BaseAnimatedProperty<bool> AcceptsShadows{false};

protected:
    Ref<ShaderPolicy> m_shaderPolicy;
    // What every draw reads comes last, next to the first members of a subclass. `Lookahead` relies on that.
    Ref<RenderObject> m_renderObject;

public:
    MaterialProperty MaterialInstance;
    /// The copy constructor copies the material instance, and `CopyRenderable` sets it, each in its own way.
    using Properties =
        PropertyTable<PropertyRow<"MaterialInstance"_id, &RenderableNode::MaterialInstance, PropertyRowKind::OwnCopy>,
                      PropertyRow<"AcceptsLights"_id, &RenderableNode::AcceptsLights>,
                      PropertyRow<"AmbientIntensity"_id, &RenderableNode::AmbientIntensity>,
                      PropertyRow<"DiffuseIntensity"_id, &RenderableNode::DiffuseIntensity>,
                      PropertyRow<"SpecularIntensity"_id, &RenderableNode::SpecularIntensity>,
                      PropertyRow<"Shininess"_id, &RenderableNode::Shininess>,
                      PropertyRow<"Metal"_id, &RenderableNode::Metal>,
                      PropertyRow<"CastsShadows"_id, &RenderableNode::CastsShadows>,
                      PropertyRow<"ShadowSoftness"_id, &RenderableNode::ShadowSoftness>,
                      PropertyRow<"AcceptsShadows"_id, &RenderableNode::AcceptsShadows>>;

private:
    friend class Lookahead;

    void RegisterRenderableNodeProperties();
    void UpdateRenderObjectColors(GraphicsDevice& device);
    Matrix4 GetWorldInverse() const;
    void ApplyAmbientLight(GraphicsDevice& device, MaterialProperty& material) const;
    void ApplyParallelLight(MaterialProperty& material, const ParallelLight* light) const;
    void ApplyEffects(GraphicsDevice& device, MaterialProperty& material) const;
    /// What a set-up writes into `MaterialInstance` when the device offers nothing to light it with: no shadow pass,
    /// highlight, light, camera position, effect or colour blend. While the instance's values are unchanged since, and
    /// the state is the same, writing it again would store what is there.
    enum class PlainLighting : uint8_t { None, Opaque, Transparent };

    PlainLighting GetPlainLighting(GraphicsDevice& device) const;
    bool HoldsLighting(PlainLighting plain) const;
    void ApplyOwnLighting(GraphicsDevice& device);
};

} // namespace lumora::zandel
