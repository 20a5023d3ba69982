/*
 * Reads one Android asset as a forward-only stream and also offers its bytes as a whole.
 * SetAssetManager has to come before Open, which gets the asset through OpenAssetFile and passes
 * it to Adopt; Read and GetBuffer then work on it until Close. The stream owns the open asset, but
 * it holds the Java manager only weakly, so something else must keep that alive until Open.
 */
#include <lumora/foundation/io/AssetFileMapStream.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/AssetFile.h>
#include <lumora/foundation/jni/VM.h>

#include <android/asset_manager_jni.h>

#include <cstdint>

namespace lumora {

namespace {

using Assets = jni::Object<jni::android::content::res::AssetManager>;

class AssetFileMapStream final : public IAssetFileMapStream {
public:
    ~AssetFileMapStream() override { Close(); }

    void SetAssetManager(Assets assetManager) override
    {
        DebugTrace(TraceLevel::Debug, "[AssetFileMapStream] SetAssetManager, javaAssetManager=%p\n",
                   assetManager.Get());
        m_assetManager.Reset(jni::VM::GetEnv(), assetManager.Get());
    }

    bool Open(const String& path) override
    {
        // The manager may have been collected since SetAssetManager, so the weak reference has to
        // be locked and tested on each call.
        const Assets assetManager = m_assetManager.Lock();
        if (!assetManager.IsValid()) {
            Trace(TraceLevel::Error, "[AssetFileMapStream] Open, java AssetManager = NULL\n");
            Close();
            return false;
        }
        if (path.IsEmpty())
            return false;

        // An asset opened earlier is still held here, and it stays in use if the new one cannot be
        // opened.
        AAsset* asset = zandel::OpenAssetFile(assetManager, path);
        if (!asset) {
            DebugTrace(
                TraceLevel::Debug,
                "[AssetFileMapStream] open, OpenAssetFile() return NULL, %s may not exist, java AssetManager=%p\n",
                path, assetManager.Get());
            return false;
        }
        return Adopt(asset);
    }

    using Stream::Read;

    unsigned int Read(unsigned char* buffer, unsigned int count) override
    {
        if (!m_asset) {
            Trace(TraceLevel::Error, "[AssetFileMapStream] Read, m_asset = NULL\n");
            return 0;
        }

        const int result = AAsset_read(m_asset, buffer, count);
        if (result < 0) {
            // A failed read ends the stream: later reads find no asset and return 0 as well.
            Close();
            return 0;
        }
        return static_cast<unsigned int>(result);
    }

    const unsigned char* GetBuffer() const override
    {
        if (!m_asset) {
            Trace(TraceLevel::Error, "[AssetFileMapStream] GetBuffer, m_asset = NULL\n");
            return nullptr;
        }

        const void* buffer = AAsset_getBuffer(m_asset);
        // Misalignment is only reported, and the buffer is returned all the same. An address of
        // 0x1002, for example, leaves a remainder of 2.
        if (reinterpret_cast<uintptr_t>(buffer) % alignof(uint32_t) != 0) {
            Trace(TraceLevel::Error, "[AssetFileMapStream] GetBuffer, The apk is not alignment. Please ensure "
                                     "alignment at 4-byte boundaries.\n");
        }
        return static_cast<const unsigned char*>(buffer);
    }

    bool Seek(int, SeekOrigin::SeekOrigin) override
    {
        DebugTrace(TraceLevel::Debug, "AssetFileMapStream not support Seek!\n");
        return false;
    }

    void Close() override
    {
        if (m_asset) {
            DebugTrace(TraceLevel::Debug, "[AssetFileMapStream] close, release m_asset=%p\n", m_asset);
            // Clearing the member makes a second Close, such as the destructor's, skip the
            // release.
            AAsset_close(std::exchange(m_asset, nullptr));
        }
        Stream::Close();
    }

private:
    bool Adopt(AAsset* asset)
    {
        // Releases the previous asset before its handle is overwritten.
        Close();
        m_asset = asset;

        const off_t length = AAsset_getLength(asset);
        // An empty asset is refused too. `m_asset` already holds it, so Close releases it.
        if (length <= 0 || length > MaxLength) {
            Close();
            return false;
        }
        m_length = static_cast<unsigned int>(length);
        m_canRead = true;
        return true;
    }

    jni::WeakRef<Assets> m_assetManager;
    AAsset* m_asset = nullptr;
};

} // namespace

IAssetFileMapStream* CreateAssetFileMapStream()
{
    return new AssetFileMapStream;
}

AAsset* zandel::OpenAssetFile(Assets assets, const String& path)
{
    JNIEnv* env = assets.IsValid() ? jni::VM::GetEnv() : nullptr;
    if (!env) {
        DebugTrace(TraceLevel::Debug, "OpenAssetFile(), java object AssetManager is NULL\n");
        return nullptr;
    }

    // One slot is enough for AAssetManager_fromJava, which deletes its class reference before it
    // fetches the root string.
    const jni::LocalFrame frame(env, 1);
    AAssetManager* manager = AAssetManager_fromJava(env, assets.Get());
    if (!manager) {
        DebugTrace(TraceLevel::Debug, "OpenAssetFile(), failed to get AAssetManager from java object=%p\n",
                   assets.Get());
        return nullptr;
    }
    return AAssetManager_open(manager, Utf8CString(path), AASSET_MODE_UNKNOWN);
}

} // namespace lumora
