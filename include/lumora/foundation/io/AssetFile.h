#pragma once

#include <lumora/foundation/jni/Object.h>

struct AAsset;

namespace lumora::zandel {

/// Opens one asset of an application package; null when there is none. The caller closes it with AAsset_close.
ZANDEL_API AAsset* OpenAssetFile(jni::Object<jni::android::content::res::AssetManager> assets, const String& path);

} // namespace lumora::zandel
