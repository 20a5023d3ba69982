/*
 * Passes the chosen layer blend mode to a material and sets its premultiply switch to match.
 */
#include <lumora/render/effects/LayerBlendEffect.h>

#include <lumora/material/graph/MaterialProperty.h>

namespace lumora::zandel {

LayerBlendEffect::LayerBlendEffect()
{
    LayerBlendEffect::RegisterProperties();
}

LayerBlendEffect::LayerBlendEffect(const LayerBlendEffect& other) : Effect(other)
{
    Properties::Copy(*this, other);
    LayerBlendEffect::RegisterProperties();
}

void LayerBlendEffect::RegisterProperties()
{
    Properties::Register(*this, m_propertyList);
}

void LayerBlendEffect::UpdateMaterialProperty(MaterialProperty& material)
{
    // The switch is on for materials whose color is not yet multiplied by alpha; on the others,
    // alpha would be applied twice.
    material.SetSwitch(material.GetStandardBlocks().LayerBlendPremultiplyAlphaEnabler, !material.IsPremultiplied());
    material.SetBlendMode(static_cast<uint32_t>(BlendMode.GetValue()));
}

} // namespace lumora::zandel
