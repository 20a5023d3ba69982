// The surface colours of the built-in materials.

#include "material/library/Shading.h"

namespace lumora::zandel {

using namespace shading;

namespace {

Vec2 VertexUV()
{
    return Varying<Vector2>(u"UV", u"UV0_in");
}

Vec4 VertexColor()
{
    return Varying<Color>(u"Color", u"Color_in");
}

Vec4 TexturedColor()
{
    const Vec2 uv = Attribute<Vector2>(u"UV0_in");
    // The third component of 1 lets the matrix move the coordinates as well as scale and turn
    // them; XY then drops it again.
    const Vec2 transformed = XY(Transform(u"UVXform", VertexGlobal<Matrix3>(u"UVTransform"), Join(uv, Literal(1.0f))));
    // The choice is made per vertex, before interpolation, and a new instance starts with the
    // untransformed coordinates.
    return TextureOrColor(Interpolated<Vector2>(u"UV", Switch(u"UVTransformEnabler", uv, transformed)), Persistent);
}

// Only the texture's alpha counts, its colour is dropped: a texel alpha of 0.5 on a shadow colour
// of alpha 0.8 gives 0.4.
Vec4 DropShadowColor()
{
    const Vec4 shape = Sample(u"DropShadowAlphaTexture", Global<Texture>(u"DiffuseMap", Persistent), VertexUV());
    return ScaleAlpha(Global<Color>(u"DropShadowColor", Persistent), Alpha(shape));
}

Vec4 TextImageColor()
{
    return Local(u"TextColor", Sample(u"Texture", Global<Texture>(u"DiffuseMap"), VertexUV()) * VertexColor());
}

Vec4 GlyphColor()
{
    const Vec4 glyph = Sample(u"Alpha", Global<Texture>(u"AlphaMap"), VertexUV());
    return Local(u"TextColor", ScaleAlpha(VertexColor(), Alpha(glyph)));
}

} // namespace

// The flag is set only at the end, so a call that returns early for want of registered classes can
// be repeated later with effect.
void MaterialLibrary::InitializeDefaultMaterials()
{
    // Before the engine is initialised the factory has no blocks to build from.
    if (m_hasDefaultMaterials || ClassFactory::Instance()->GetRegisteredClassName(Material::s_ClassNameHash).IsEmpty())
        return;

    // Built once and handed to both materials, which share these blocks; the lighting stages after
    // them are made anew for each.
    const Vec4 textured = TexturedColor();
    CreateMaterialWithStandardLighting(BuiltInMaterial::Texture, textured);
    CreateMaterialWithStandardLightingAntiAliased(BuiltInMaterial::Texture_AA, textured);
    CreateMaterialWithStandardLighting(BuiltInMaterial::DropShadow, DropShadowColor());

    const Vec4 solid = Global<Color>(u"DiffuseColor");
    CreateMaterialWithStandardLighting(BuiltInMaterial::Solid, solid);
    CreateMaterialWithStandardLightingAntiAliased(BuiltInMaterial::Solid_AA, solid);

    CreateMaterialWithStandardLighting(BuiltInMaterial::TextImage, TextImageColor());
    CreateMaterialWithStandardLighting(BuiltInMaterial::Text, GlyphColor());
    CreateMaterialWithStandardLighting(BuiltInMaterial::TextUnderline, VertexColor());
    CreateBackFaceLightingMaterial();
    m_hasDefaultMaterials = true;
}

} // namespace lumora::zandel
