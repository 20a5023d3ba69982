/*
 * Looks up a material's well-known blocks by name, so that other code can reach them through
 * fields instead of searching the graph. The constructor hashes each field's own name and asks the
 * material for a block of that name and the stated class. A lookup can come back empty, because
 * not every material has every stage, so a field has to be tested before use.
 */
#include <lumora/material/graph/StandardBlocks.h>

#include <lumora/material/blocks/MaterialBlocks.h>
#include <lumora/material/graph/Material.h>

namespace lumora::zandel {

// Being constinit, this empty set exists before any dynamic initialiser runs, so other static
// objects can refer to it in any order.
constinit const StandardBlocks StandardBlocks::None;

StandardBlocks::StandardBlocks(const Material& material)
{
// A slot bears the name of its block.
#define RESOLVE(Name, Class) Name = material.FindBlock<MaterialBlock_##Class>(ClassNameHash(#Name))

    // The class has to match what the graph makes: a Switch between two Vec4 values is found as
    // Chooser<Vector4>. Renaming a field changes the hash and breaks the link to its block.
    RESOLVE(TextureEnabler, Chooser<Vector4>);
    RESOLVE(OpacityEnabler, Chooser<Vector4>);
    RESOLVE(OpacityPremultiplyEnabler, Chooser<Vector4>);
    RESOLVE(LayerBlendPremultiplyAlphaEnabler, Chooser<Vector4>);
    RESOLVE(HighlightEnabler, Chooser<Vector4>);
    RESOLVE(ColorOverlayEnabler, Chooser<Vector4>);
    RESOLVE(AlphaTextureEnabler, Chooser<Vector4>);
    RESOLVE(AlphaTexPremultiplyEnabler, Chooser<Vector4>);
    RESOLVE(LightingEnabler, Chooser<Vector4>);
    RESOLVE(ShadowMapEnabler, Chooser<Vector4>);
    RESOLVE(ShadowWriteEnabler, Chooser<Vector4>);
    RESOLVE(ZEnabler, Chooser<Vector4>);
    RESOLVE(GlobalColorEnabler, Chooser<Vector4>);
    RESOLVE(TextureColorEnabler, Chooser<Vector4>);
    RESOLVE(AmbientEnabler, Chooser<Vector3>);
    RESOLVE(DiffuseEnabler, Chooser<Vector3>);
    RESOLVE(SpecularEnabler, Chooser<Vector3>);
    RESOLVE(UVTransformEnabler, Chooser<Vector2>);

    RESOLVE(ApplyHighlight, Blender);
    RESOLVE(ApplyColorOverlay, Blender);
    RESOLVE(PositionAnimation, BoneTransform<Vector4>);
    RESOLVE(NormalAnimation, BoneTransform<Vector3>);
    RESOLVE(TangentAnimation, BoneTransform<Vector3>);

    RESOLVE(DiffuseMap, TextureVariable);
    RESOLVE(AlphaTextureMap, TextureVariable);
    RESOLVE(ShadowMap, TextureVariable);
    RESOLVE(BoneSpaces, ArrayGlobalVariable<Matrix4>);
    RESOLVE(ParticleTransforms, ArrayGlobalVariable<Matrix4>);
    RESOLVE(ParticleColors, ArrayGlobalVariable<Vector4>);

    RESOLVE(ZOffset, VertexGlobalVariable<RealFloat>);
    RESOLVE(CameraPos, VertexGlobalVariable<Vector3>);
    RESOLVE(UVTransform, VertexGlobalVariable<Matrix3>);
    RESOLVE(WorldToView, VertexGlobalVariable<Matrix4>);
    RESOLVE(LocalToView, VertexGlobalVariable<Matrix4>);
    RESOLVE(ShadowMapTransformToLightSpace, VertexGlobalVariable<Matrix4>);

    RESOLVE(Opacity, FragmentGlobalVariable<RealFloat>);
    RESOLVE(DiffuseIntensity, FragmentGlobalVariable<RealFloat>);
    RESOLVE(SpecularIntensity, FragmentGlobalVariable<RealFloat>);
    RESOLVE(Shininess, FragmentGlobalVariable<RealFloat>);
    RESOLVE(Metal, FragmentGlobalVariable<RealFloat>);
    RESOLVE(ShadowDarkness, FragmentGlobalVariable<RealFloat>);
    RESOLVE(ShadowMapTexelSize, FragmentGlobalVariable<Vector2>);
    RESOLVE(GlobalColor, FragmentGlobalVariable<Vector4>);
    // Colours are looked up by the type they are declared with, Color, although they flow through
    // the graph as Vec4.
    RESOLVE(DiffuseColor, FragmentGlobalVariable<Color>);
    RESOLVE(Highlight, FragmentGlobalVariable<Color>);
    RESOLVE(ColorOverlay, FragmentGlobalVariable<Color>);
    RESOLVE(AmbientLightColor, FragmentGlobalVariable<Color>);
    RESOLVE(DiffuseLightColor, FragmentGlobalVariable<Color>);

    RESOLVE(Light1Position_in, FragmentGlobalVariable<Vector3>);
    // The vertex class is tried only when no fragment block was found. RESOLVE must stay a single
    // statement for this unbraced if to cover it.
    if (!Light1Position_in)
        RESOLVE(Light1Position_in, VertexGlobalVariable<Vector3>);

#undef RESOLVE
}

} // namespace lumora::zandel
