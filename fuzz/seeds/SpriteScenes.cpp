/*
 * Makes small textures and the sprites that show them, in several formats, scale types and
 * nine-patch modes. AddTexture and AddSprite are also the building blocks of the other scenes: the
 * first registers a texture under a fresh ID, the second attaches a sprite with the plain texture
 * material. Nine-patch data is tied to its texture by having the same ID.
 */
#include "fuzz/seeds/Scenes.h"

#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/render/textures/NinePatchInfoLibrary.h>
#include <lumora/render/textures/TextureLibrary.h>

namespace lumora::fuzz {

Ref<Texture> AddTexture(TextureFormat::Enum format)
{
    constexpr int Side = 6;
    uint32_t texels[Side * Side];
    std::fill(std::begin(texels), std::end(texels), 0xFF2080C0);
    // One pixel with alpha 0x80 among 35 opaque ones gives the texture both kinds.
    texels[0] = 0x80FFFFFF;

    // The source pixels are 32-bit words whatever the format asked for, so a row is 6 * 4 = 24
    // bytes.
    const Ref<Texture> texture = Texture::CreateTexture(Side, Side, format, texels, Side * sizeof(uint32_t));
    texture->ID = NewID();
    LibraryManager::Instance()->GetCurrentTextureLibrary()->Add(texture.Get(), true);
    return texture;
}

Sprite& AddSprite(Timeline& parent, const Ref<Texture>& texture)
{
    Sprite& sprite = Add<Sprite>(parent);
    sprite.MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
    sprite.Size = ItemSize;
    // The texture may be null; several scenes want a sprite without one.
    sprite.SetTexture(texture);
    return sprite;
}

void AddSprites(Timeline& scene)
{
    const Ref<Texture> texture = AddTexture();
    texture->SetCompactData();
    AddSprite(scene, texture).SetScaleType(ScaleType::Fit, true);

    Sprite& growing = AddSprite(scene, texture);
    growing.MaterialInstance.SetMaterial(BuiltInMaterial::Texture_AA);
    // The texture was set under the former material, so it is given again after the change.
    growing.SetTexture(texture);
    growing.AntiAliased = true;
    growing.SetScaleType(ScaleType::Repeat, true);
    // Starts empty, so the first sample has no area to draw.
    Animate(growing.Size, {{0, 0}, ItemSize, {20, 4}});
    Animate(growing.Scale, {{1, 1, 1}, {2, 1, 1}});
}

void AddTextureFormats(Timeline& scene)
{
    AddSprite(scene, AddTexture(TextureFormat::Rgb565)).SetScaleType(ScaleType::Fill, true);

    const Ref<Texture> mipped = AddTexture(TextureFormat::Alpha8);
    // 3 by 3 is half the side of 6, the next smaller level. The sprite is smaller still.
    mipped->Levels.GetValue().Add({3, 3, 0, 12});
    Sprite& small = AddSprite(scene, mipped);
    small.Size = SizeT<int>(2, 2);
}

void AddNinePatches(Timeline& scene)
{
    const Ref<Texture> texture = AddTexture();
    const Ref<NinePatchInfo> info = Make<NinePatchInfo>();
    info->ID = texture->GetID();
    info->NinePatchPairX = List<Vector2T<int>>{{1, 1}, {3, 2}};
    info->NintPatchPairY = List<Vector2T<int>>{{2, 2}};
    LibraryManager::Instance()->GetCurrentNinePatchInfoLibrary()->Add(info.Get(), true);

    for (const NinePatchMode::Enum mode : {NinePatchMode::Stretch, NinePatchMode::Tile}) {
        NinePatchSprite& pane = Add<NinePatchSprite>(scene);
        pane.MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
        pane.Mode = mode;
        pane.SetTexture(texture);
        pane.CalculateRegions();
        // Ends narrower than the texture's 6 pixels, which leaves little room for the parts that
        // do not stretch.
        Animate(pane.Size, {ItemSize, {3, 20}});
    }
}

} // namespace lumora::fuzz
