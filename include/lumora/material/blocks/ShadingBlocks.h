/*
 * Declares the graph nodes whose shading work is left to a back-end, and holds the logic by which
 * some of them select a variant. A configurable block adds one word to the material's
 * configuration key through `GatherConfig`, so instances with different words get different
 * configurations. The choice comes from the instance's values in the blender and the bone
 * transform, but from a field of the block in the shadow map. The bone transform also uses its
 * choice to enable only those inputs that the variant reads.
 */
#pragma once

#include <lumora/material/graph/MaterialBlock.h>

/// The blocks that do more than arithmetic: sampling, blending, shadows and skinning.
namespace lumora::zandel {

/// The window coordinates and the depth of the fragment being shaded.
struct ZANDEL_API MaterialBlock_FragmentPosition : MaterialBlockOf<MaterialBlock_FragmentPosition> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::FragmentPosition, "MaterialBlock_FragmentPosition",
                                                "FragCoord"};

    MaterialBlock_FragmentPosition() = default;
    MaterialBlock_FragmentPosition(const MaterialBlock_FragmentPosition& other) : MaterialBlockOf(other) {}

    // The block has no inputs, so a walk through the graph ends here.
    Vector4MaterialOutput Value_Out{*this, "Value_Out"_id};
};

/// Samples a texture variable.
struct ZANDEL_API MaterialBlock_Texture : MaterialBlockOf<MaterialBlock_Texture> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Texture, "MaterialBlock_Texture"};

    MaterialBlock_Texture() = default;
    MaterialBlock_Texture(const MaterialBlock_Texture& other) : MaterialBlockOf(other) {}

    // Takes a sampler and not a texture; `MaterialBlock_TextureVariable` has an output of that
    // kind.
    SamplerMaterialInput Sampler_In{*this, "Sampler_In"_id};
    Vector2MaterialInput UV_In{*this, "UV_In"_id};
    Vector4MaterialOutput Color_Out{*this, "Color_Out"_id};
};

/// Lays the colour `A_In` over `B_In` by an algorithm that each instance chooses.
struct ZANDEL_API MaterialBlock_Blender
    : MaterialBlockOf<MaterialBlock_Blender,
                      MaterialValueBlock<BlenderValue, "BlenderAlgorithm"_id, sizeof(BlenderValue::algorithm)>> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::Blender, "MaterialBlock_Blender"};

    MaterialBlock_Blender() = default;
    MaterialBlock_Blender(const MaterialBlock_Blender& other) : MaterialBlockOf(other) {}

    // Goes together with `GatherConfig`: the algorithm is an instance value, so two instances of
    // one material can differ in it and then need separate configurations.
    bool IsConfigurable() const override { return true; }
    /// The algorithm's bit, plus 1 for premultiplied colours.
    void GatherConfig(const unsigned char* values, unsigned int& word) const override;

    // The inputs are not interchangeable: `A_In` is the upper colour and `B_In` the one beneath.
    Vector4MaterialInput A_In{*this, "A_In"_id};
    Vector4MaterialInput B_In{*this, "B_In"_id};
    Vector4MaterialOutput Color_Out{*this, "Color_Out"_id};
};

/// Answers how much light reaches a fragment, by an algorithm that the back-end defines.
struct ZANDEL_API MaterialBlock_ShadowMap : MaterialBlockOf<MaterialBlock_ShadowMap> {
    static constexpr MaterialBlockClass s_Class{MaterialBlockKind::ShadowMap, "MaterialBlock_ShadowMap"};
    static constexpr uint32_t DefaultAlgorithm = 2;

    MaterialBlock_ShadowMap() = default;
    // Without `Algorithm` in this list, the copy that a material works with would return to
    // `DefaultAlgorithm`.
    MaterialBlock_ShadowMap(const MaterialBlock_ShadowMap& other) : MaterialBlockOf(other), Algorithm(other.Algorithm)
    {
    }

    MaterialBlockSettings GetSettings() const override { return {{{"Algorithm"_id, Algorithm}}}; }
    // Although the block takes part in the key, `Algorithm` is a field and no instance value, so
    // the instances of one material share it.
    bool IsConfigurable() const override { return true; }
    /// The algorithm's bit.
    void GatherConfig(const unsigned char* values, unsigned int& word) const override;

    uint32_t Algorithm = DefaultAlgorithm;
    SamplerMaterialInput ShadowMap_In{*this, "ShadowMap_In"_id};
    Vector4MaterialInput ShadowMapCoord_In{*this, "ShadowMapCoord_In"_id};
    RealMaterialInput ShadowDarkness_In{*this, "ShadowDarkness_In"_id};
    Vector2MaterialInput ShadowMapTexelSize_In{*this, "ShadowMapTexelSize_In"_id};
    RealMaterialOutput ShadowIntensity_Out{*this, "ShadowIntensity_Out"_id};
};

/// Deforms a vertex attribute by as many weighted bones as the instance says. For `RealFloat` to `Vector4`.
template <class T>
struct ZANDEL_API MaterialBlock_BoneTransform
    : MaterialBlockOf<MaterialBlock_BoneTransform<T>, MaterialValueBlock<BoneTransformValue, "Config"_id>> {
    // The class name is the same text for each width; `Of<T>` is what receives the type.
    static constexpr auto s_Class =
        MaterialBlockClass::Of<T>(MaterialBlockKind::BoneTransform, "MaterialBlock_BoneTransform<TValueIn>");

    MaterialBlock_BoneTransform() = default;
    MaterialBlock_BoneTransform(const MaterialBlock_BoneTransform& other)
        : MaterialBlock_BoneTransform::MaterialBlockOf(other)
    {
    }

    bool IsConfigurable() const override { return true; }

    void GatherConfig(const unsigned char* values, unsigned int& word) const override
    {
        // The bits are added to the word and not assigned, so those already set in it survive.
        word |= this->GetValue(values).influences;
    }

    void SetEnabledFlags(unsigned char* records, bool enable) const override
    {
        // A call with `enable` false changes nothing, so this method cannot switch the block off.
        // The inputs are visited only if `Enable` returns true.
        if (!enable || !this->Enable(records))
            return;

        // Enables the blocks behind the given pins, from left to right, since a fold over the
        // comma operator keeps that order.
        const auto enablePeers = [records](const auto&... inputs) {
            (MaterialBlock::EnablePeer(records, inputs), ...);
        };
        // The number of influences is read from `records`, so the configuration must be stored
        // there before this runs. With `Two`, for example, the sources of `BoneIndices2` and
        // `BoneWeights2` are enabled, while those of the other widths are not enabled through this
        // block.
        switch (this->GetConfig(records).value) {
        case BoneInfluences::One:
            // A single bone has an index but no weight pin.
            return enablePeers(Value_In, BoneSpaces, BoneIndices1);
        case BoneInfluences::Two:
            return enablePeers(Value_In, BoneSpaces, BoneIndices2, BoneWeights2);
        case BoneInfluences::Three:
            return enablePeers(Value_In, BoneSpaces, BoneIndices3, BoneWeights3);
        case BoneInfluences::Four:
            return enablePeers(Value_In, BoneSpaces, BoneIndices4, BoneWeights4);
        default:
            // Without a known number of influences only the value itself is needed, so neither the
            // matrices nor any indices or weights are enabled.
            return enablePeers(Value_In);
        }
    }

    MaterialInputOf<T> Value_In{*this, "Value_In"_id};
    // There is a set of pins for each number of bones, as the type of a pin is fixed.
    // `Material::Init` refuses unconnected inputs, so the sets that an instance does not use need
    // sources too. Members are constructed in the order of declaration, and the material's lists
    // follow pin order, so keep this order.
    RealMaterialInput BoneIndices1{*this, "BoneIndices1"_id};
    Vector2MaterialInput BoneWeights2{*this, "BoneWeights2"_id};
    Vector2MaterialInput BoneIndices2{*this, "BoneIndices2"_id};
    Vector3MaterialInput BoneWeights3{*this, "BoneWeights3"_id};
    Vector3MaterialInput BoneIndices3{*this, "BoneIndices3"_id};
    Vector4MaterialInput BoneWeights4{*this, "BoneWeights4"_id};
    Vector4MaterialInput BoneIndices4{*this, "BoneIndices4"_id};
    // The matrices are four wide whatever `T` is, and the indices select among them.
    MaterialInputArray<Matrix4> BoneSpaces{*this, "BoneSpaces"_id};
    MaterialOutputOf<T> Value_Out{*this, "Value_Out"_id};
};

// `T` affects only `Value_In` and `Value_Out`; the bone pins are alike in all instances.
#define ZANDEL_SHADING_BLOCK_INSTANCES(Each) ZANDEL_OVER_WIDTHS(Each, MaterialBlock_BoneTransform)

ZANDEL_SHADING_BLOCK_INSTANCES(ZANDEL_EXTERN_MATERIAL_BLOCK)

} // namespace lumora::zandel
