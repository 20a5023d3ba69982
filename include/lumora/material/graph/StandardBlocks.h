#pragma once

#include <lumora/foundation/core/Export.h>
#include <lumora/material/graph/MaterialBlock.h>

namespace lumora::zandel {

class Material;

/// Where the instances of one material keep a block's value, a `V`; false when the material has no such block.
/// `MaterialProperty`'s accessors take it, and pass over one that is false.
template <class V>
class MaterialSlot {
public:
    constexpr MaterialSlot() = default;

    template <class Block>
    requires std::is_same_v<typename Block::InstanceValue, V> MaterialSlot(const Block* block)
        : m_valueOffset(block ? block->GetInstanceOffset() : 0), m_configOffset(block ? block->GetConfigOffset() : 0)
    {
    }

    explicit operator bool() const { return m_valueOffset != 0; }

private:
    friend class MaterialProperty;

    uint32_t m_valueOffset = 0;
    uint32_t m_configOffset = 0;
};

/// A chooser that turns a feature on when it passes on the input `On`.
template <Choice::Enum On>
class MaterialSwitch : public MaterialSlot<ChooserValue> {
public:
    using MaterialSlot::MaterialSlot;

    static constexpr Choice::Enum GetChoice(bool on)
    {
        return on == (On == Choice::First) ? Choice::First : Choice::Second;
    }
};

/// The blocks through which nodes and effects drive a material, looked up once, under their own names, so that a
/// frame searches for nothing. A block of another class under such a name counts as missing.
struct ZANDEL_API StandardBlocks {
    /// The position in which a new instance finds a switch.
    using InitiallyOn = MaterialSwitch<Choice::First>;
    using InitiallyOff = MaterialSwitch<Choice::Second>;

    /// Those of no material: all missing.
    static const StandardBlocks None;

    constexpr StandardBlocks() = default;
    explicit StandardBlocks(const Material& material);

    MaterialSlot<TextureValue> DiffuseMap;
    MaterialSlot<Color> DiffuseColor;
    /// Off: `DiffuseColor` takes the texture's place.
    InitiallyOn TextureEnabler;
    MaterialSlot<Matrix3> UVTransform;
    InitiallyOff UVTransformEnabler;

    MaterialSlot<RealFloat> Opacity;
    InitiallyOn OpacityEnabler;
    /// On: the opacity scales all four channels, not only alpha.
    InitiallyOff OpacityPremultiplyEnabler;
    /// On: the colour is multiplied by its alpha.
    InitiallyOff LayerBlendPremultiplyAlphaEnabler;

    MaterialSlot<Color> Highlight;
    MaterialSlot<BlenderValue> ApplyHighlight;
    InitiallyOn HighlightEnabler;

    MaterialSlot<Color> ColorOverlay;
    MaterialSlot<BlenderValue> ApplyColorOverlay;
    InitiallyOff ColorOverlayEnabler;

    MaterialSlot<TextureValue> AlphaTextureMap;
    InitiallyOff AlphaTextureEnabler;
    /// On: the alpha texture scales all four channels.
    InitiallyOff AlphaTexPremultiplyEnabler;

    InitiallyOn LightingEnabler;
    InitiallyOn AmbientEnabler;
    InitiallyOn DiffuseEnabler;
    InitiallyOn SpecularEnabler;
    MaterialSlot<Color> AmbientLightColor;
    MaterialSlot<Color> DiffuseLightColor;
    /// The direction towards the light; a global of either stage.
    MaterialSlot<Vector3> Light1Position_in;
    MaterialSlot<Vector3> CameraPos;
    MaterialSlot<RealFloat> DiffuseIntensity;
    MaterialSlot<RealFloat> SpecularIntensity;
    MaterialSlot<RealFloat> Shininess;
    MaterialSlot<RealFloat> Metal;

    InitiallyOn ShadowMapEnabler;
    /// On: the fragment's depth is drawn in place of its colour.
    InitiallyOff ShadowWriteEnabler;
    MaterialSlot<TextureValue> ShadowMap;
    MaterialSlot<Matrix4> ShadowMapTransformToLightSpace;
    MaterialSlot<RealFloat> ShadowDarkness;
    MaterialSlot<Vector2> ShadowMapTexelSize;

    /// The whole world-view-projection matrix.
    MaterialSlot<Matrix4> WorldToView;
    MaterialSlot<RealFloat> ZOffset;
    /// On: every vertex lies at the depth `ZOffset`.
    InitiallyOn ZEnabler;

    MaterialSlot<ArrayValue> BoneSpaces;
    MaterialSlot<BoneTransformValue> PositionAnimation;
    MaterialSlot<BoneTransformValue> NormalAnimation;
    MaterialSlot<BoneTransformValue> TangentAnimation;

    /// Those of the particle material.
    MaterialSlot<Matrix4> LocalToView;
    MaterialSlot<ArrayValue> ParticleTransforms;
    MaterialSlot<ArrayValue> ParticleColors;
    MaterialSlot<Vector4> GlobalColor;
    /// On: `GlobalColor` takes the place of `ParticleColors`.
    InitiallyOff GlobalColorEnabler;
    /// On: the particle's colour is multiplied by a texture.
    InitiallyOff TextureColorEnabler;
};

} // namespace lumora::zandel
