// How a renderable node writes the device's state into a material instance.

#include <lumora/render/sprites/RenderableNode.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/nodes/Camera.h>
#include <lumora/scene/nodes/Light.h>

namespace lumora::zandel {

namespace {

// A material without an opacity block is left alone. For an opaque node the switch goes off but
// the last opacity stays stored, which HoldsLighting allows for by comparing opacity only for
// transparent nodes.
void ApplyOpacity(MaterialProperty& material, const StandardBlocks& blocks, bool transparent, RealFloat opacity)
{
    if (!blocks.Opacity)
        return;

    material.SetSwitch(blocks.OpacityEnabler, transparent);
    if (transparent)
        material.SetGlobal(blocks.Opacity, opacity);
}

void ApplyHighlight(GraphicsDevice& device, MaterialProperty& material, const StandardBlocks& blocks, bool highlighted)
{
    // Written in both cases, because the instance keeps its values between draws and an earlier
    // highlight would otherwise stay on.
    material.SetSwitch(blocks.HighlightEnabler, highlighted);
    if (highlighted && blocks.HighlightEnabler) [[unlikely]] {
        material.SetGlobal(blocks.Highlight, device.GetHighlightColor(1.0f));
        material.SetBlenderAlgorithm(blocks.ApplyHighlight, BlenderAlgorithm::Default);
    }
}

/// False when the light has no shadow map.
bool ApplyShadowMap(GraphicsDevice& device, MaterialProperty& material, ParallelLight& light)
{
    const Ref<Texture> map = light.GetShadowMap(device);
    if (!map) {
        Trace(TraceLevel::Error, "Shadow map allocation failed?\n");
        return false;
    }

    const StandardBlocks& blocks = material.GetStandardBlocks();
    material.SetTexture(blocks.ShadowMap, map);
    material.SetGlobal(blocks.ShadowMapTransformToLightSpace, light.GetLightMatrix());
    material.SetGlobal(blocks.ShadowDarkness, light.ShadowDarkness.GetValue());
    // The step from one texel to the next in texture coordinates: a map of 1024 by 512 gives about
    // 0.00098 and 0.00195.
    material.SetGlobal(blocks.ShadowMapTexelSize, Vector2(1.0f / map->Width.GetValue(), 1.0f / map->Height.GetValue()));
    return true;
}

// Must run before ApplyEffects: it clears what an effect may have switched on in an earlier draw,
// and run afterwards it would undo the current effects.
void ResetEffectSwitches(MaterialProperty& material, const StandardBlocks& blocks)
{
    material.SetSwitch(blocks.ColorOverlayEnabler, false);
    material.SetSwitch(blocks.LayerBlendPremultiplyAlphaEnabler, false);
    material.SetSwitch(blocks.AlphaTextureEnabler, false);
    material.SetSwitch(blocks.OpacityPremultiplyEnabler, false);
    material.SetSwitch(blocks.AlphaTexPremultiplyEnabler, false);
}

} // namespace

// Brings the material in line with the device's present state. Switches are written off as well as
// on, since the instance may hold values from another pass or frame. A shadow pass turns opacity,
// highlight and lighting off.
void RenderableNode::ApplyStandardLighting(GraphicsDevice& device, MaterialProperty& material) const
{
    const StandardBlocks& blocks = material.GetStandardBlocks();
    const bool shadowPass = device.GetRenderMode() == RenderMode::ShadowMap;
    ApplyOpacity(material, blocks, IsTransparent() && !shadowPass, m_mergedOpacity);
    ApplyHighlight(device, material, blocks, device.IsHighlightEnabled() && !shadowPass);
    material.SetSwitch(blocks.ShadowWriteEnabler, shadowPass);

    // The device is asked first: in a scene without lights the node's lighting properties stay out of the cache.
    ParallelLight* light = device.GetActiveDirLight();
    // Ambient light alone is enough. The directional light is then null, and ApplyParallelLight
    // turns diffuse and specular off.
    const bool lit = !shadowPass && (light || device.HasActiveAmbientLight()) && AcceptsLights.GetValue();
    material.SetSwitch(blocks.LightingEnabler, lit);
    if (lit && blocks.LightingEnabler) {
        ApplyAmbientLight(device, material);
        ApplyParallelLight(material, light);
    }

    const bool wantsShadows = light && light->CastsShadows && AcceptsShadows.GetValue();
    // The map is requested only when the light casts shadows and the node accepts them. If there
    // is no map the switch goes off and the node is drawn without shadows.
    material.SetSwitch(blocks.ShadowMapEnabler, wantsShadows && ApplyShadowMap(device, material, *light));

    if (const Camera* camera = blocks.CameraPos ? device.GetActiveCamera() : nullptr) {
        const Vector3 position = camera->GetWorldMatrix().GetTranslation();
        // Outside the shadow pass the camera is given in the node's own space: for an unrotated,
        // unscaled node at (10, 0, 0), a camera at (12, 0, 5) becomes (2, 0, 5).
        material.SetGlobal(blocks.CameraPos, shadowPass ? position : GetWorldInverse() * position);
    }

    ResetEffectSwitches(material, blocks);
    ApplyEffects(device, material);
}

// Saves rewriting the node's own instance when nothing that feeds the lighting has changed.
// Otherwise it writes everything, then marks the values with the state they were written for, so
// that the next draw can compare.
void RenderableNode::ApplyOwnLighting(GraphicsDevice& device)
{
    const PlainLighting plain = GetPlainLighting(device);
    if (HoldsLighting(plain)) {
        MaterialInstance.ShareValues(false);
        return;
    }

    ApplyStandardLighting(device, MaterialInstance);
    MaterialInstance.MarkValuesSeen(static_cast<uint8_t>(plain));
}

// Plain means that ApplyStandardLighting would depend on nothing but the node's transparency and
// opacity. Each test here stands for one of its inputs: pass, highlight, effects, blends, lights
// and camera. An input added there needs a test here too, or a draw could keep outdated values.
RenderableNode::PlainLighting RenderableNode::GetPlainLighting(GraphicsDevice& device) const
{
    const bool plain = device.GetRenderMode() != RenderMode::ShadowMap && !device.IsHighlightEnabled() &&
                       m_effects.IsEmpty() && device.GetColorBlendStackSize() == 0 && !device.GetActiveDirLight() &&
                       !device.HasActiveAmbientLight() &&
                       !(MaterialInstance.GetStandardBlocks().CameraPos && device.GetActiveCamera());
    if (!plain)
        return PlainLighting::None;
    return IsTransparent() ? PlainLighting::Transparent : PlainLighting::Opaque;
}

bool RenderableNode::HoldsLighting(PlainLighting plain) const
{
    if (plain == PlainLighting::None || !MaterialInstance.AreValuesSeenAs(static_cast<uint8_t>(plain)))
        return false;

    // The mark records transparent or opaque but not the amount, so opacity is compared by value:
    // a node fading from 0.5 to 0.4 is written again. A material with no opacity value has nothing
    // to compare.
    const RealFloat* opacity = MaterialInstance.GetValue(MaterialInstance.GetStandardBlocks().Opacity);
    return plain == PlainLighting::Opaque || !opacity || *opacity == m_mergedOpacity;
}

// Worked out anew on each call, so the callers ask for it only once they know that the material
// needs it.
Matrix4 RenderableNode::GetWorldInverse() const
{
    Matrix4 inverse = Matrix4::Identity;
    GetWorldMatrix().GetInverse(inverse);
    return inverse;
}

void RenderableNode::ApplyAmbientLight(GraphicsDevice& device, MaterialProperty& material) const
{
    const StandardBlocks& blocks = material.GetStandardBlocks();
    if (!blocks.AmbientLightColor)
        return;

    const RealFloat intensity = AmbientIntensity.GetValue();
    const bool ambient = device.HasActiveAmbientLight() && intensity > MinimumIntensity;
    material.SetSwitch(blocks.AmbientEnabler, ambient);
    // A material without the switch cannot turn ambient light off, so its colour is written
    // regardless. An intensity of 0 then stores black in place of an older colour.
    if (ambient || !blocks.AmbientEnabler)
        material.SetGlobal(blocks.AmbientLightColor, device.GetAmbientLightColor() * intensity);
}

void RenderableNode::ApplyParallelLight(MaterialProperty& material, const ParallelLight* light) const
{
    const StandardBlocks& blocks = material.GetStandardBlocks();
    // A null light makes both flags false, which is what allows the block below to use the pointer
    // unchecked.
    const bool diffuse = light && DiffuseIntensity.GetValue() > MinimumIntensity;
    const bool specular = light && SpecularIntensity.GetValue() > MinimumIntensity;
    material.SetSwitch(blocks.DiffuseEnabler, diffuse);
    material.SetSwitch(blocks.SpecularEnabler, specular);

    if (diffuse || specular) {
        // Takes the light into the node's space. The direction is then negated to point towards
        // the light: (0, -1, 0) is stored as (0, 1, 0).
        const Matrix4 lightToNode = Matrix4Multiply(light->GetWorldMatrix(), GetWorldInverse());
        material.SetGlobal(blocks.Light1Position_in, -light->GetLightDirection(lightToNode));
        // The light's intensity is multiplied into the colour shared by both terms, while the
        // node's own diffuse and specular intensities stay separate values.
        material.SetGlobal(blocks.DiffuseLightColor, light->LightColor.GetValue() * light->Intensity.GetValue());
    }
    if (diffuse)
        material.SetGlobal(blocks.DiffuseIntensity, DiffuseIntensity.GetValue());
    if (specular) {
        material.SetGlobal(blocks.Metal, Metal.GetValue());
        material.SetGlobal(blocks.Shininess, Shininess.GetValue());
        material.SetGlobal(blocks.SpecularIntensity, SpecularIntensity.GetValue());
    }
}

// The order matters: the active blend comes after the node's own effects, so where both write the
// same value the blend wins.
void RenderableNode::ApplyEffects(GraphicsDevice& device, MaterialProperty& material) const
{
    for (const Ref<Effect>& effect : m_effects)
        effect->UpdateMaterialProperty(material);

    if (device.GetColorBlendStackSize() == 0) [[likely]]
        return;
    if (const Ref<Effect> blend = device.GetActiveColorBlend())
        blend->UpdateMaterialProperty(material);
}

void RenderableNode::SetZOffset(MaterialProperty& material, RealFloat z)
{
    const StandardBlocks& blocks = material.GetStandardBlocks();
    // Zero is a valid fixed depth. A negative z means none: the switch goes off and the old offset
    // stays stored but unused.
    const bool fixedDepth = z >= 0.0f;
    material.SetSwitch(blocks.ZEnabler, fixedDepth);
    if (fixedDepth)
        material.SetGlobal(blocks.ZOffset, z);
}

} // namespace lumora::zandel
