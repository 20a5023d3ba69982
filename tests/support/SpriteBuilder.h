#pragma once

#include "support/EngineTest.h"
#include "support/SceneBuilder.h"

#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/device/Graphics.h>
#include <lumora/render/sprites/Sprite.h>
#include <lumora/render/textures/TextureLibrary.h>
#include <lumora/scene/content/LibraryManager.h>

namespace lumora::test {

/// A white RGBA texture, opaque but for the texels in `clear`.
inline Ref<zandel::Texture> MakeTexture(int width, int height, const RectangleT<int>& clear = {})
{
    std::vector<uint32_t> texels(width * height, 0xFFFFFFFF);
    for (int y = clear.top; y < clear.bottom; ++y) {
        for (int x = clear.left; x < clear.right; ++x)
            texels[y * width + x] = 0;
    }
    return zandel::Texture::CreateTexture(width, height, zandel::TextureFormat::Rgba8888, texels.data(),
                                          width * sizeof(uint32_t));
}

/// Puts a texture into the current library.
inline Ref<zandel::Texture> Publish(const Ref<zandel::Texture>& texture, uint32_t id)
{
    texture->ID = id;
    zandel::LibraryManager::Instance()->GetCurrentTextureLibrary()->Add(texture.Get(), false);
    return texture;
}

/// A sprite or a nine-patch sprite with the built-in material "Texture", at the back of `parent`.
template <class T = zandel::Sprite>
T& AddSprite(zandel::Node& parent, const SizeT<int>& size, const Ref<zandel::Texture>& texture = nullptr)
{
    T& sprite = Add<T>(parent);
    sprite.MaterialInstance.SetMaterial(zandel::BuiltInMaterial::Texture);
    sprite.Size = size;
    sprite.SetTexture(texture);
    return sprite;
}

/// An engine with the built-in materials and no back-end, an empty scene and a device.
template <class Engine = EngineTest>
class StageTest : public Engine {
protected:
    StageTest() { zandel::Graphics::Initialize(true); }

    void RunFrame(float elapsed = 0.0f) { device.RunFrame(*scene, elapsed); }

    RecordingDevice device;
    Ref<zandel::Timeline> scene = new zandel::Timeline;
};

} // namespace lumora::test
