#pragma once

#include <lumora/foundation/jni/Object.h>

struct AAsset;

namespace lumora::zandel {

/// The application's `android.content.res.AssetManager`. An empty one, `{}`, has no assets and needs no Java VM.
using JavaAssetManager = jni::Object<jni::android::content::res::AssetManager>;

/// Opens one asset of an application package; null when there is none. The caller closes it with AAsset_close.
ZANDEL_API AAsset* OpenAssetFile(JavaAssetManager assets, const String& path);

} // namespace lumora::zandel
