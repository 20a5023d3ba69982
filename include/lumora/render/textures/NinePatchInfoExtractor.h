#pragma once

#include <lumora/foundation/core/Buffer.h>
#include <lumora/foundation/jni/Forward.h>
#include <lumora/foundation/strings/String.h>
#include <lumora/render/textures/NinePatchInfo.h>

namespace lumora::zandel {

/// Reads the nine-patch description out of an Android image. The result has the ID 0; the caller decides where to keep
/// it. An image without a chunk, or with a damaged one, gives an empty `Ref`.
class ZANDEL_API NinePatchInfoExtractor {
public:
    NinePatchInfoExtractor() = delete;

    /// Whether the name ends with ".9.png", in any case.
    static bool IsNinePatchFileName(const String& name);
    /// Whether it ends with ".r.9.png": a nine-patch whose stretchable segments repeat.
    static bool IsNineTileFileName(const String& name);

    static Ref<NinePatchInfo> ExtractNinePatchInfo(const jni::Object<jni::android::graphics::Bitmap>& bitmap);
    static Ref<NinePatchInfo>
    ExtractNinePatchInfo(const jni::Object<jni::android::graphics::drawable::Drawable>& drawable);

    /// A deserialized copy of the bitmap's chunk; see `Res_png_9patch`.
    static Ref<Buffer_Referenced<unsigned char>>
    GetNinePatchChunk(const jni::Object<jni::android::graphics::Bitmap>& bitmap);
    static Ref<NinePatchInfo> ParseNinePatchChunk(Ref<Buffer_Referenced<unsigned char>> chunk);
};

} // namespace lumora::zandel
