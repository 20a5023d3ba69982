/*
 * Tints what is drawn with one color, taken from a style or from OverlayColor. InternalInit looks
 * up the style color, GetBlendColor picks the source and applies Opacity, and the two
 * UpdateMaterialProperty overloads hand the result to a material or a node. Push and Pop instead
 * announce the effect to the device and withdraw it.
 */
#include <lumora/render/effects/ColorBlendEffect.h>

#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/nodes/TransformNode.h>
#include <lumora/text/styles/StyleSelector.h>

namespace lumora::zandel {

namespace {

BlenderAlgorithm::Enum GetMaterialAlgorithm(int blendMode)
{
    switch (blendMode) {
    case ColorBlendMode::Algorithm6:
        return BlenderAlgorithm::Algorithm6;
    case ColorBlendMode::Algorithm7:
        return BlenderAlgorithm::Algorithm7;
    case ColorBlendMode::Algorithm8:
        return BlenderAlgorithm::Algorithm8;
    case ColorBlendMode::Algorithm9:
        return BlenderAlgorithm::Algorithm9;
    default:
        // Any value without a case above is drawn with Algorithm5.
        return BlenderAlgorithm::Algorithm5;
    }
}

/// Render objects know only one algorithm besides the default.
BlenderAlgorithm::Enum GetRenderObjectAlgorithm(int blendMode)
{
    // Algorithm6 and Algorithm9, for example, are both replaced by Default before the lookup,
    // while Algorithm8 passes through.
    return GetMaterialAlgorithm(blendMode == ColorBlendMode::Algorithm8 ? blendMode : ColorBlendMode::Default);
}

} // namespace

ColorBlendEffect::ColorBlendEffect()
{
    ColorBlendEffect::RegisterProperties();
}

ColorBlendEffect::ColorBlendEffect(const ColorBlendEffect& other) : Effect(other)
{
    Properties::Copy(*this, other);
    ColorBlendEffect::RegisterProperties();
}

void ColorBlendEffect::RegisterProperties()
{
    Properties::Register(*this, m_propertyList);
}

bool ColorBlendEffect::InternalInit(EffectResource*)
{
    if (StyleID == 0 || !StyleSelector::Instance()->IsEnabled())
        return true;

    const Ref<Style> style = StyleSelector::Instance()->Select(static_cast<unsigned int>(StyleID.GetValue()));
    // Clearing the ID makes GetBlendColor fall back to OverlayColor when the style has no color.
    if (!style->GetValue(StyleHashValue::Color, m_styleColor))
        StyleID = 0;
    return true;
}

Color ColorBlendEffect::GetBlendColor() const
{
    Color color = StyleID != 0 ? m_styleColor : OverlayColor.GetValue();
    // Opacity scales the alpha of the chosen color: 0.8 at an Opacity of 0.5 becomes 0.4.
    color.alpha *= Opacity.GetValue();
    return color;
}

void ColorBlendEffect::UpdateMaterialProperty(MaterialProperty& material)
{
    const StandardBlocks& blocks = material.GetStandardBlocks();
    // Without the enabler block the material has no overlay to switch on and stays unchanged.
    if (!blocks.ColorOverlayEnabler)
        return;

    material.SetSwitch(blocks.ColorOverlayEnabler, true);
    if (blocks.ColorOverlay) {
        material.SetGlobal(blocks.ColorOverlay, GetBlendColor());
        material.SetBlenderAlgorithm(blocks.ApplyColorOverlay, GetMaterialAlgorithm(BlendMode));
    }
}

void ColorBlendEffect::UpdateMaterialProperty(TransformNode* node)
{
    node->SetHasOverlay(true);
    node->SetOverlayColor(GetBlendColor());
    node->SetOverlayMode(GetRenderObjectAlgorithm(BlendMode));
}

void ColorBlendEffect::Push(GraphicsDevice& device)
{
    device.PushColorBlend(this);
}

void ColorBlendEffect::Pop(GraphicsDevice& device)
{
    device.PopColorBlend();
}

} // namespace lumora::zandel
