/*
 * Converts between a texture format and a Java bitmap configuration by delegating both directions
 * to `Texture`. A round trip can lose the format: one that no configuration matches goes out as
 * ARGB_8888, and an unmatched configuration comes in as `None`.
 */
#pragma once

#include <lumora/foundation/jni/Convert.h>
#include <lumora/render/textures/Texture.h>

namespace lumora::jni {

/// A texture format crosses the Java bridge as a Bitmap.Config.
template <>
struct Convert<zandel::TextureFormat::Enum> {
    using JniType = Object<android::graphics::Bitmap_Config>;

    static JavaString GetTypeSignature() { return "Landroid/graphics/Bitmap$Config;"; }
    static JniType ToJni(zandel::TextureFormat::Enum format)
    {
        return zandel::Texture::TextureFormatToBitmapConfig(format);
    }
    static zandel::TextureFormat::Enum ToNative(const JniType& config)
    {
        return zandel::Texture::BitmapConfigToTextureFormat(config);
    }
};

} // namespace lumora::jni
