#pragma once

#include <lumora/render/effects/Effect.h>
#include <lumora/scene/properties/PrimitiveProperty.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// Chooses how its node is blended with what lies behind it, and has the node's material put out premultiplied colours.
class ZANDEL_API LayerBlendEffect : public Effect {
    ZANDEL_REFLECT(LayerBlendEffect, Effect)

public:
    LayerBlendEffect();
    LayerBlendEffect(const LayerBlendEffect& other);

    using Effect::UpdateMaterialProperty;
    void UpdateMaterialProperty(MaterialProperty& material) override;

    /// Handed to the graphics back-end, which gives the values their meaning.
    PrimitiveProperty<int> BlendMode{-1};
    using Properties = PropertyTable<PropertyRow<"BlendMode"_id, &LayerBlendEffect::BlendMode>>;

protected:
    void RegisterProperties() override;
};

} // namespace lumora::zandel
