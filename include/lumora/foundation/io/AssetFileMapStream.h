#pragma once

#include <lumora/foundation/io/FileMapStream.h>
#include <lumora/foundation/jni/Object.h>

namespace lumora {

/// An asset of an application package. It cannot seek, and its position stays 0 however much is read.
class ZANDEL_API IAssetFileMapStream : public IFileMapStream {
public:
    /// To be called before Open. The stream does not keep the manager alive.
    virtual void SetAssetManager(jni::Object<jni::android::content::res::AssetManager> assetManager) = 0;
};

/// A new, closed stream without an asset manager, which the caller owns.
ZANDEL_API IAssetFileMapStream* CreateAssetFileMapStream();

} // namespace lumora
