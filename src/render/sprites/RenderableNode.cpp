/*
 * Turns a scene node into queued draws. DrawSetup combines the node's world matrix with the
 * device's view and projection, then puts the node into the transparent list, the opaque list or
 * both, according to GetDrawPasses. Each entry gets its matrices and viewport first; the
 * InternalDrawSetup hooks then add flags and write lighting into the node's own MaterialInstance.
 * Culling is a separate step that can turn rendering off. A node may also carry a render object
 * with a shader policy, whose colours are refreshed before the node is queued.
 */
#include <lumora/render/sprites/RenderableNode.h>

#include <lumora/foundation/core/Prefetch.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/scene/settings/PropertyManager.h>

#include <algorithm>
#include <cfloat>

namespace lumora::zandel {

// The box starts inside out, low at FLT_MAX and high at its negative, so the first point sets both
// corners. With an identity transform, (1, 5, 0) and (3, 2, 0) give low (1, 2, 0) and high (3, 5,
// 0). An empty span returns the inside-out box.
AABounds AABounds::Enclosing(std::span<const Vector3> points, const Matrix4& transform)
{
    Vector3 low(FLT_MAX, FLT_MAX, FLT_MAX);
    Vector3 high = -low;
    for (const Vector3& point : points) {
        const Vector3 p = transform * point;
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return {low, high};
}

RenderableNode::RenderableNode()
{
    AddKind(NodeKind::Renderable);
    RegisterRenderableNodeProperties();
}

RenderableNode::RenderableNode(const RenderableNode& other)
    : TransformNode(other), MaterialInstance(other.MaterialInstance)
{
    AddKind(NodeKind::Renderable);
    Properties::Copy(*this, other);
    RegisterRenderableNodeProperties();
}

RenderableNode::~RenderableNode() = default;

void RenderableNode::RegisterProperties()
{
    TransformNode::RegisterProperties();
    RegisterRenderableNodeProperties();
}

// Both constructors and RegisterProperties end here; only RegisterProperties registers the base's
// properties first.
void RenderableNode::RegisterRenderableNodeProperties()
{
    Properties::Register(*this, m_propertyList);
}

void RenderableNode::CopyRenderable(const RenderableNode& other)
{
    // Copying from itself, or from a node whose material is not initialized, leaves this node as
    // it was.
    if (&other == this || !other.MaterialInstance.IsInitialized())
        return;

    MaterialInstance.Set(other.MaterialInstance, MaterialPropertyMode::OwnConfig);
    Properties::Assign(*this, other);
}

DrawPass::Enum RenderableNode::GetDrawPasses() const
{
    return IsTransparent() ? DrawPass::Transparent : DrawPass::Opaque;
}

AABounds RenderableNode::GetAABounds(const Matrix4&) const
{
    return {};
}

void RenderableNode::SetLayoutSizeOffsetOverride(const Vector3& offset)
{
    TransformNode::SetLayoutSizeOffsetOverride(offset);
    // Runs after the base has taken the new offset. The qualified name keeps the call on
    // TransformNode's calculation even where a derived class has its own.
    SetLayoutScale(TransformNode::CalculateLayoutScale());
}

void RenderableNode::PrefetchDraw(PrefetchStage stage) const
{
    if (stage == PrefetchStage::Members)
        PrefetchMembers(m_shaderPolicy, MaterialInstance);
    else
        MaterialInstance.PrefetchValues();
}

void RenderableNode::UpdateCulling(GraphicsDevice& device, const List<Vector3>& corners)
{
    const bool culling = device.IsViewportCullingEnable() && RenderEnabled();
    // With culling off or rendering disabled the result is false, so no answer from an earlier
    // update lingers.
    m_culled = culling && device.IsViewportCulling(m_worldMatrix, corners);
    if (culling)
        AdjustRenderFlagByCullingState();
}

void RenderableNode::AdjustRenderFlagByCullingState()
{
    // Only clears the flag: a node inside the viewport keeps the value it had.
    if (m_culled)
        SetRenderEnabled(false);
}

void RenderableNode::DrawSetup(GraphicsDevice& device)
{
    const Matrix4 worldView = Matrix4Multiply(m_worldMatrix, device.GetViewMatrix());
    const Matrix4& projection = device.GetProjectionMatrix();
    const Matrix4 worldViewProjection = Matrix4Multiply(worldView, projection);

    // PopMasks at the end must match this push, so no path may return in between.
    if (HasMask()) [[unlikely]]
        device.PushMasks(m_masks, worldView);
    if (m_renderObject) [[unlikely]]
        UpdateRenderObjectColors(device);

    // The passes turn draw indices into depths by the number of queued draws, so only a queued node may take one.
    if (const DrawPass::Enum passes = GetDrawPasses(); passes & DrawPass::Both) {
        // A node in both lists takes one index: if it is 7, both entries carry 7 and come out at
        // the same depth.
        const unsigned drawIndex = device.GetNextDrawIndex();
        const auto queue = [&](DrawList& list) -> DrawParams& {
            // The common parameters are filled before the hook receives the entry, so a hook can
            // rely on them or replace them.
            DrawParams& params = list.PushDraw(this, drawIndex);
            SetupDrawParams(params, device, worldView, worldViewProjection, projection);
            return params;
        };
        if (passes & DrawPass::Transparent)
            InternalDrawSetupTransparent(device, queue(device.GetTransparentDrawList()));
        if (passes & DrawPass::Opaque)
            InternalDrawSetupOpaque(device, queue(device.GetOpaqueDrawList()));
    }

    if (HasMask()) [[unlikely]]
        device.PopMasks(m_masks);
}

void RenderableNode::SetupDrawParams(DrawParams& params, GraphicsDevice& device, const Matrix4& worldView,
                                     const Matrix4& worldViewProjection, const Matrix4& projection)
{
    params.viewport = device.GetViewport();
    params.worldView = worldView;
    params.projection = projection;
    params.worldViewProjection = worldViewProjection;
}

void RenderableNode::InternalDrawSetupOpaque(GraphicsDevice& device, DrawParams& params)
{
    // Both passes share InternalDrawSetup by default, so a node queued in both runs it twice, once
    // for each DrawParams.
    InternalDrawSetup(device, params);
}

void RenderableNode::InternalDrawSetupTransparent(GraphicsDevice& device, DrawParams& params)
{
    InternalDrawSetup(device, params);
}

void RenderableNode::InternalDrawSetup(GraphicsDevice& device, DrawParams& params)
{
    if (TwoDimension)
        params.flags |= DrawParams::TwoDimension;
    if (device.IsDepthTestRequested())
        params.flags |= DrawParams::DepthTest;
    if (device.IsBatchingEnabled())
        params.flags |= DrawParams::Batching;
    ApplyOwnLighting(device);
}

void RenderableNode::InternalRender(GraphicsDevice& device)
{
    // Writes the lighting in full, without the shortcut by which ApplyOwnLighting skips values
    // already held.
    ApplyStandardLighting(device, MaterialInstance);
}

bool RenderableNode::NeedsRenderObject() const
{
    // The early return below rests on this: with nothing but defaults the material system is
    // enabled, so no render object is needed. An object that exists already also answers false,
    // which lets registration run again without making a second one.
    static_assert(PropertyManager::DefaultEnableMaterialSystem);
    if (m_renderObject || PropertyManager::HasOnlyDefaults())
        return false;

    return !PropertyManager::GetPropertyManager()->GetProperty<bool>(PropertyManager::ENABLE_MATERIAL,
                                                                     PropertyManager::DefaultEnableMaterialSystem);
}

void RenderableNode::SetRenderObject(const Ref<RenderObject>& object, ShaderPolicyType::Enum policy)
{
    m_renderObject = object;
    // Without a policy manager the object is still taken, and the node keeps its former policy.
    if (ShaderPolicyManager* policies = ShaderPolicyManager::Instance())
        m_shaderPolicy = policies->GetShaderPolicy(policy);
}

void RenderableNode::UpdateRenderObjectColors(GraphicsDevice& device)
{
    // The node's own effects count only while the blend stack is empty. Otherwise the active blend
    // replaces them, and if there is none, neither is applied.
    if (device.GetColorBlendStackSize() == 0) {
        for (const Ref<Effect>& effect : m_effects)
            effect->UpdateMaterialProperty(this);
    } else if (const Ref<Effect> blend = device.GetActiveColorBlend()) {
        blend->UpdateMaterialProperty(this);
    }

    m_hasHighlight = device.IsHighlightEnabled();
    if (m_hasHighlight)
        SetOverlayColor(device.GetHighlightColor(1.0f));
}

} // namespace lumora::zandel
