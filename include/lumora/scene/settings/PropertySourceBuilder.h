#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/jni/Object.h>

namespace lumora::zandel {

/// Where the platform keeps settings: finds the bytes of settings documents and writes a changed one back.
class ZANDEL_API IPropertySourceBuilder {
public:
    using Buffers = List<Ref<Buffer_Referenced<unsigned char>>>;

    virtual Buffers GetPropertySources(const String& path) = 0;
    /// False when there is a file to write and it could not be written.
    virtual bool Flush(const unsigned char* data, unsigned int length) = 0;
    /// From the assets of the package `apkPath`.
    virtual Buffers GetPropertySources(const jni::Object<jni::android::content::Context>& context,
                                       const String& apkPath, const String& assetPath) = 0;
    virtual Buffers GetPropertySources(jni::Object<jni::android::content::res::AssetManager> assetManager,
                                       const String& assetPath) = 0;
    virtual String GetXmlAssetPath() = 0;
    virtual String GetFlushDataPath() = 0;
    virtual ~IPropertySourceBuilder() = default;
};

/// The builder of this platform. It reads the one asset QV_PROPERTY_XML_ASSET_PATH, whatever asset is asked for, and
/// never a file, not even the one that it flushes to.
class ZANDEL_API PropertySourceBuilder : public IPropertySourceBuilder {
public:
    static const String QV_PROPERTY_XML_NAME;
    static const String QV_PROPERTY_XML_ASSET_PATH;
    /// The file that changed settings are written to, by way of a new file that takes its place only once it is
    /// whole (`ReplaceFile`). While the host leaves it empty, nothing is written.
    static String FLUSH_DATA_PATH;
    /// Filled when a builder is constructed.
    static String PROCESS_NAME;
    /// The host's class that opens the assets of another package.
    static const jni::Class ResourceAccessWrapper;

    PropertySourceBuilder();

    Buffers GetPropertySources(const String& path) override;
    bool Flush(const unsigned char* data, unsigned int length) override;
    Buffers GetPropertySources(const jni::Object<jni::android::content::Context>& context, const String& apkPath,
                               const String& assetPath) override;
    Buffers GetPropertySources(jni::Object<jni::android::content::res::AssetManager> assetManager,
                               const String& assetPath) override;
    String GetXmlAssetPath() override { return QV_PROPERTY_XML_ASSET_PATH; }
    String GetFlushDataPath() override { return FLUSH_DATA_PATH; }

private:
    static Ref<Buffer_Referenced<unsigned char>>
    SearchFromAssetManager(const jni::Object<jni::android::content::res::AssetManager>& assetManager);
};

ZANDEL_API IPropertySourceBuilder& GetPropertySourceBuilder();

} // namespace lumora::zandel
