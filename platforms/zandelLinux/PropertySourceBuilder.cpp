#include <lumora/scene/settings/PropertySourceBuilder.h>

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/AssetFileMapStream.h>
#include <lumora/foundation/io/ReplaceFile.h>
#include <lumora/foundation/jni/Method.h>
#include <lumora/foundation/threading/Thread.h>

#include <cerrno>
#include <cstring>

namespace lumora::zandel {

namespace {

using Assets = jni::Object<jni::android::content::res::AssetManager>;
using Context = jni::Object<jni::android::content::Context>;
using Buffer = Buffer_Referenced<unsigned char>;

} // namespace

const String PropertySourceBuilder::QV_PROPERTY_XML_NAME = u"QvProps.xml";
const String PropertySourceBuilder::QV_PROPERTY_XML_ASSET_PATH = u"xml/QvProps.xml";
String PropertySourceBuilder::FLUSH_DATA_PATH;
String PropertySourceBuilder::PROCESS_NAME;
const jni::Class PropertySourceBuilder::ResourceAccessWrapper("com/qel/lumora/qv/ResourceAccessWrapper");

IPropertySourceBuilder& GetPropertySourceBuilder()
{
    // Never destroyed: a host may shut the engine down, and so flush the settings, from a static destructor.
    static PropertySourceBuilder& s_builder = *new PropertySourceBuilder;
    return s_builder;
}

PropertySourceBuilder::PropertySourceBuilder()
{
    if (!Thread::GetProcessName(PROCESS_NAME))
        Trace(TraceLevel::Error, "[PropertySourceBuilder] GetProcessName failed\n");
}

PropertySourceBuilder::Buffers PropertySourceBuilder::GetPropertySources(const String&)
{
    return {};
}

PropertySourceBuilder::Buffers PropertySourceBuilder::GetPropertySources(Assets assetManager, const String& assetPath)
{
    if (assetPath.IsEmpty() || !assetManager.IsValid())
        return {};

    DebugTrace(TraceLevel::Debug, "[PropertySourceBuilder] GetPropertySources, assetManager=%p, szFilepath=%s\n",
               assetManager.Get(), assetPath);
    const Ref<Buffer> buffer = SearchFromAssetManager(assetManager);
    if (!buffer) {
        DebugTrace(TraceLevel::Debug,
                   "[PropertySourceBuilder] GetPropertySources(assetManager=%p, %s), strem buffer return NULL.\n",
                   assetManager.Get(), assetPath);
        return {};
    }

    DebugTrace(TraceLevel::Debug, "[PropertySourceBuilder] Read setting from assetManager=%p\n", assetManager.Get());
    return {buffer};
}

PropertySourceBuilder::Buffers PropertySourceBuilder::GetPropertySources(const Context& context, const String& apkPath,
                                                                         const String& assetPath)
{
    if (apkPath.IsEmpty() || assetPath.IsEmpty())
        return {};

    const auto getAssets = ResourceAccessWrapper.GetStaticMethod<Assets(Context, String)>("getAssetManagerFromApkPath");
    const Ref<Buffer> buffer = SearchFromAssetManager(getAssets(context, apkPath));
    if (!buffer) {
        DebugTrace(TraceLevel::Debug, "[PropertySourceBuilder] GetPropertySources(%s, %s), strem buffer return NULL.\n",
                   apkPath, assetPath);
        return {};
    }

    DebugTrace(TraceLevel::Debug, "[PropertySourceBuilder] Read setting from path: %s\n", apkPath);
    return {buffer};
}

Ref<Buffer> PropertySourceBuilder::SearchFromAssetManager(const Assets& assetManager)
{
    const ScopedPointer<IAssetFileMapStream> stream(CreateAssetFileMapStream());
    DebugTrace(TraceLevel::Debug,
               "[PropertySourceBuilder] SearchFromAssetManager, apk assetManager=%p, QV_PROPERTY_XML_ASSET_PATH=%s\n",
               assetManager.Get(), QV_PROPERTY_XML_ASSET_PATH);

    stream->SetAssetManager(assetManager);
    const unsigned char* bytes = stream->Open(QV_PROPERTY_XML_ASSET_PATH) ? stream->GetBuffer() : nullptr;
    if (!bytes)
        return nullptr;

    const int length = static_cast<int>(stream->GetLength());
    DebugTrace(TraceLevel::Debug, "[PropertySourceBuilder] SearchFromAssetManager, buffer=%p, length=%d\n", bytes,
               length);
    const Ref<Buffer> buffer = MakeRef<Buffer>();
    return buffer->Assign(bytes, length) ? buffer : nullptr;
}

bool PropertySourceBuilder::Flush(const unsigned char* data, unsigned int length)
{
    if (FLUSH_DATA_PATH.IsEmpty() || !data)
        return true;

    // The settings go to a new file first: a write that fails half-way, on a full disk, must not cost the old ones.
    FileReplacement::Enum outcome;
    if (ReplaceFile(FLUSH_DATA_PATH, {{data, length}}, &outcome))
        return true;
    if (outcome == FileReplacement::NotOpened) {
        DebugTrace(TraceLevel::Debug, "[PropertySourceBuilder] Unable to open %s via FileMode::CreateNew\n",
                   FLUSH_DATA_PATH);
        return false;
    }
    Trace(TraceLevel::Error, "[PropertySourceBuilder] Unable to write %s, the settings file is left as it was: %s\n",
          FLUSH_DATA_PATH, std::strerror(errno));
    return false;
}

} // namespace lumora::zandel
