#pragma once

#include <lumora/render/effects/Effect.h>
#include <lumora/scene/properties/AnimatedProperty.h>
#include <lumora/scene/properties/PrimitiveProperty.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// The ways of blending that a colour blend tells apart; any other value is `Default`. They are stored in content.
/// What the blender algorithm that each one selects looks like is the graphics back-end's business.
struct ColorBlendMode {
    enum Enum : int { Default = -1, Algorithm9 = 4, Algorithm8 = 5, Algorithm6 = 6, Algorithm7 = 25 };
};

/// Lays a colour over the node that carries it or, on a timeline, over every node below.
///
/// A timeline keeps its colour blends on the device's stack while its children are set up; the innermost one applies.
class ZANDEL_API ColorBlendEffect : public Effect {
    ZANDEL_REFLECT(ColorBlendEffect, Effect)

public:
    ColorBlendEffect();
    ColorBlendEffect(const ColorBlendEffect& other);

    void UpdateMaterialProperty(MaterialProperty& material) override;
    void UpdateMaterialProperty(TransformNode* node) override;
    void Push(GraphicsDevice& device) override;
    void Pop(GraphicsDevice& device) override;

    /// Unless 0, the style whose "color" takes the place of `OverlayColor`. The style is read once, by the first
    /// update; while styles are switched off the colour is white.
    ExtendedProperty<int> StyleID;
    PrimitiveProperty<int> BlendMode{ColorBlendMode::Default};
    BaseAnimatedProperty<Color> OverlayColor;
    /// Scales the colour's alpha.
    RealAnimatedProperty Opacity{1.0f};
    using Properties = PropertyTable<PropertyRow<"StyleID"_id, &ColorBlendEffect::StyleID>,
                                     PropertyRow<"OverlayColor"_id, &ColorBlendEffect::OverlayColor>,
                                     PropertyRow<"Opacity"_id, &ColorBlendEffect::Opacity>,
                                     PropertyRow<"BlendMode"_id, &ColorBlendEffect::BlendMode>>;

protected:
    void RegisterProperties() override;
    bool InternalInit(EffectResource* resource) override;

private:
    Color GetBlendColor() const;

    Color m_styleColor;
};

} // namespace lumora::zandel
