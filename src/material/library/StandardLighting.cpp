// The stages that turn a surface colour into a complete material.

#include "material/library/Shading.h"

namespace lumora::zandel {

using namespace shading;

namespace {

// The member initialisers make blocks, so each Geometry adds its own attributes to the graph. Make
// one per material and pass it by reference.
struct Geometry {
    /// In the node's own space, as are the light and the camera.
    Vec3 position = Attribute<Vector3>(u"Position_in");
    /// Not of unit length once it is interpolated.
    Vec3 normal = Varying<Vector3>(u"Normal", u"Normal_in");
};

Vec4 Project(const Vec3& position)
{
    // The 1 lets the matrix's translation take effect. Keeping the result in a variable lets the
    // depth calculation below reuse it instead of transforming again.
    const Vec4 clip = VertexLocal(u"NDCPosition", Transform(u"WorldToViewXform", VertexGlobal<Matrix4>(u"WorldToView"),
                                                            Join(position, Literal(1.0f))));

    // After the division by w, an offset of 0 to 1 spans the whole depth range.
    const Real forcedZ = Literal(2.0f) * W(clip) * VertexGlobal<RealFloat>(u"ZOffset") - W(clip);
    // With w = 4 and an offset of 0.25, forcedZ is 2 * 4 * 0.25 - 4 = -2, which the division turns
    // into -0.5. Offsets of 0 and 1 give -1 and 1. The forced depth comes first, so a new instance
    // starts with it.
    return Switch(u"ZEnabler", Join(X(clip), Y(clip), forcedZ, W(clip)), clip);
}

/// The ambient light and one directional light, per pixel.
class Lighting {
public:
    explicit Lighting(const Vec3& position)
    {
        // The direction is normalised per vertex and then interpolated, so it can be shorter than
        // 1 at a pixel; Specular normalises the sum that it goes into.
        const Vec3 toCamera = VertexLocal(u"VV", Normalize(VertexGlobal<Vector3>(u"CameraPos") - position));
        m_toCamera = Local(u"VF", Interpolated<Vector3>(u"View", toCamera));
    }

    Vec3 Diffuse(const Vec3& normal) const
    {
        // A surface turned away from the light has a negative dot product, say -0.3, which would
        // take light away; the clamp makes it 0.
        const Real intensity = Local(u"LightIntensity", Max(Dot(normal, m_toLight), Literal(0.0f)));
        return Local(u"DiffuseLight", Rgb(m_lightColor) * (intensity * Global<RealFloat>(u"DiffuseIntensity")));
    }

    /// Metal reflects in its own colour, anything else in the light's.
    Vec3 Specular(const Vec3& normal, const Vec3& surface) const
    {
        const Vec3 color = Local(u"SpecularColor", Mix(Rgb(m_lightColor), surface, Global<RealFloat>(u"Metal")));
        // The direction halfway between camera and light; the highlight is strongest where the
        // normal lies along it.
        const Vec3 halfAngle = Local(u"HalfAngle", Normalize(m_toCamera + m_toLight));
        const Real shine = Max(Pow(Dot(normal, halfAngle), Global<RealFloat>(u"Shininess")), Literal(0.0f));
        return Local(u"SpecularLight", color * (shine * Global<RealFloat>(u"SpecularIntensity")));
    }

    // Ambient and diffuse light are multiplied by the surface colour, while specular light is
    // added afterwards and so isn't tinted again. With surface 0.5, diffuse 0.6, ambient 0.2 and
    // specular 0.1, a channel gets (0.6 + 0.2) * 0.5 + 0.1 = 0.5. With diffuse switched off it
    // gets 0.2 * 0.5 + 0.1 = 0.2.
    static Vec3 Combine(const Vec3& surface, const Vec3& diffuse, const Vec3& specular)
    {
        const Vec3 ambient = Switch(u"AmbientEnabler", Rgb(Global<Color>(u"AmbientLightColor")), Literal<Vector3>({}));
        const Vec3 matte = Switch(u"DiffuseEnabler", Local(u"CombineDiffuse", diffuse + ambient), ambient) * surface;
        return Switch(u"SpecularEnabler", Local(u"CombineSpecular", specular + matte), matte);
    }

private:
    // Used directly as the direction towards the light: the surface position isn't subtracted and
    // the length isn't normalised, so a longer vector also brightens the diffuse term.
    Vec3 m_toLight = Global<Vector3>(u"Light1Position_in");
    Vec4 m_lightColor = Global<Color>(u"DiffuseLightColor");
    Vec3 m_toCamera;
};

Vec4 Light(const Vec4& color, const Geometry& geometry)
{
    const Lighting lighting(geometry.position);
    const Vec3 lit = Lighting::Combine(Rgb(color), lighting.Diffuse(geometry.normal),
                                       lighting.Specular(geometry.normal, Rgb(color)));
    // Alpha bypasses the lighting, so any coverage already stored in it stays intact.
    return Switch(u"LightingEnabler", Join(lit, Alpha(color)), color);
}

// The plain colour comes first, so the overlay is off in a new instance; Highlight has the
// opposite order and starts switched on.
Vec4 Overlay(const Vec4& color)
{
    return Switch(u"ColorOverlayEnabler", color, Blend(u"ApplyColorOverlay", Global<Color>(u"ColorOverlay"), color));
}

Vec4 Shadow(const Vec4& color, const Vec4& clipPosition)
{
    // The matrix is applied to the projected position, not to the node's own, so it has to start
    // from clip space.
    const Vec4 inLightSpace =
        Transform(u"WorldToLightSpaceXform", VertexGlobal<Matrix4>(u"ShadowMapTransformToLightSpace"), clipPosition);
    const Real light =
        Wire<MaterialBlock_ShadowMap>(u"ShadowMapBlock", Global<Texture>(u"ShadowMap"),
                                      Interpolated<Vector4>(u"ShadowMapCoord", inLightSpace),
                                      Global<RealFloat>(u"ShadowDarkness"), Global<Vector2>(u"ShadowMapTexelSize"))
            ->ShadowIntensity_Out;
    // The 1 in the fourth place keeps the shadow from changing alpha.
    return Switch(u"ShadowMapEnabler", color * Join(light, light, light, Literal(1.0f)), color);
}

Vec4 Fade(const Vec4& color)
{
    const Real opacity = Global<RealFloat>(u"Opacity");
    // At opacity 0.5, (0.8, 0.6, 0.4, 1) becomes (0.8, 0.6, 0.4, 0.5) by the first choice and
    // (0.4, 0.3, 0.2, 0.5) by the second, which suits colours already multiplied by their alpha.
    const Vec4 faded = Switch(u"OpacityPremultiplyEnabler", ScaleAlpha(color, opacity), color * opacity);
    return Switch(u"OpacityEnabler", faded, color);
}

Vec4 PremultiplyForLayerBlend(const Vec4& color)
{
    const Vec4 premultiplied = Local(u"ApplyPremultiplyAlpha", Join(Rgb(color) * Alpha(color), Alpha(color)));
    return Switch(u"LayerBlendPremultiplyAlphaEnabler", color, premultiplied);
}

Vec4 Highlight(const Vec4& color)
{
    return Switch(u"HighlightEnabler", Blend(u"ApplyHighlight", Global<Color>(u"Highlight"), color), color);
}

Vec4 OrDepthForShadowMap(const Vec4& color)
{
    const Real depth = Local(u"Depth", Z(FragmentPosition(u"FragPosition")));
    // The depth replaces the whole colour, with an alpha of 1, when the second choice is selected.
    return Switch(u"ShadowWriteEnabler", color, Join(depth, depth, depth, Literal(1.0f)));
}

Vec4 MaskByAlphaTexture(const Vec4& color)
{
    const Vec4 mask = Sample(u"AlphaTexture", Global<Texture>(u"AlphaTextureMap"),
                             Varying<Vector2>(u"AlphaTexture_UV", u"AlphaTexture_UV0_in"));
    // The first choice scales alpha alone; the second scales the colour by the mask as well.
    const Vec4 masked = Switch(u"AlphaTexPremultiplyEnabler", ScaleAlpha(color, Alpha(mask)),
                               Join(Rgb(color) * Alpha(mask), Alpha(color) * Alpha(mask)));
    return Switch(u"AlphaTextureEnabler", color, masked);
}

/// Fades a quad out at its edges. Each edge's equation gives a pixel's distance from it, and a texture turns the
/// distance from the nearer of two opposite edges into coverage.
Vec4 SmoothEdges(const Vec4& color)
{
    const Vec4 fragment = FragmentPosition(u"FragPosition_AA");
    // Measures y from the opposite side: at a height of 600, a y of 10 becomes 590. The third
    // component of 1 makes each dot product below a line equation, a * x + b * y + c.
    const Vec3 pixel =
        Local(u"screenPos", Join(X(fragment), Global<RealFloat>(u"VPHeight") - Y(fragment), Literal(1.0f)));
    const Vec4 distances =
        Local(u"result",
              Join(Dot(pixel, Varying<Vector3>(u"E0Frag", u"E0")), Dot(pixel, Varying<Vector3>(u"E1Frag", u"E1")),
                   Dot(pixel, Varying<Vector3>(u"E2Frag", u"E2")), Dot(pixel, Varying<Vector3>(u"E3Frag", u"E3"))));

    // The edges are paired 0 with 2 and 1 with 3. The smaller distance serves directly as the
    // horizontal texture coordinate, while 0.5 stays on the middle of the other axis.
    const Vec2 xUV = Local(u"xUV", Join(Local(u"xAlpha", Min(X(distances), Z(distances))), Literal(0.5f)));
    const Vec2 yUV = Local(u"yUV", Join(Local(u"yAlpha", Min(Y(distances), W(distances))), Literal(0.5f)));

    const Sampler distribution = Global<Texture>(u"Distribution");
    const Vec4 xCoverage = Local(u"xDist", Sample(u"xSampler", distribution, xUV));
    const Vec4 yCoverage = Local(u"yDist", Sample(u"ySampler", distribution, yUV));
    // The two coverages multiply, so a pixel half covered in both directions keeps a quarter of
    // its alpha.
    return Join(Rgb(color), Alpha(xCoverage) * Alpha(yCoverage) * Alpha(color));
}

/// Tints the colour and lights it from behind. Only the diffuse term turns the normal round.
Vec4 LightBackFace(const Vec4& color, const Geometry& geometry)
{
    const Vec4 tint = Global<Color>(u"BlendColor");
    // The tint's alpha is the blend amount and doesn't reach the result's own alpha. A new
    // instance starts untinted.
    const Vec3 surface =
        Switch(u"BlendEnabler", Rgb(color), Local(u"Blended_color", Mix(Rgb(color), Rgb(tint), Alpha(tint))));

    const Vec3 normal = Local(u"NormalizeNormal", Normalize(geometry.normal));
    const Vec3 backNormal = Local(u"BackFaceNormal", Literal<Vector3>({}) - normal);
    const Lighting lighting(geometry.position);
    const Vec3 lit = Lighting::Combine(surface, lighting.Diffuse(backNormal), lighting.Specular(normal, surface));
    return Switch(u"LightingEnabler", Join(lit, Alpha(color)), Join(surface, Alpha(color)));
}

} // namespace

// Each stage takes the previous one's colour, so their order shows in the picture. Depth output
// comes after lighting, fading and highlight so that none of them alters it, but the alpha texture
// can still mask it.
Ref<Material> MaterialLibrary::CreateMaterialWithStandardLighting(unsigned int id, Vector4MaterialOutput* surfaceColor)
{
    const Geometry geometry;
    const Vec4 position = Project(geometry.position);

    Vec4 color = Light(surfaceColor, geometry);
    color = Overlay(color);
    color = Shadow(color, position);
    color = Fade(color);
    color = PremultiplyForLayerBlend(color);
    color = Highlight(color);
    color = OrDepthForShadowMap(color);
    color = MaskByAlphaTexture(color);
    return AddBuiltIn(id, position, color);
}

Ref<Material> MaterialLibrary::CreateMaterialWithStandardLightingAntiAliased(unsigned int id,
                                                                             Vector4MaterialOutput* color)
{
    // The edges are softened before lighting. The coverage travels in alpha, which Light passes
    // on, so the later stages treat it like any other transparency.
    return CreateMaterialWithStandardLighting(id, SmoothEdges(color));
}

void MaterialLibrary::CreateBackFaceLightingMaterial()
{
    const Geometry geometry;
    const Vec4 lit = LightBackFace(TextureOrColor(Varying<Vector2>(u"UV", u"UV0_in"), Transient), geometry);
    // Only alpha is faded here; the graph has no premultiplied alternative as Fade does.
    const Vec4 faded = Local(u"ApplyOpacity", ScaleAlpha(lit, Global<RealFloat>(u"Opacity")));
    AddBuiltIn(BuiltInMaterial::BackFaceLighting, Project(geometry.position),
               Highlight(Switch(u"OpacityEnabler", faded, lit)));
}

} // namespace lumora::zandel
