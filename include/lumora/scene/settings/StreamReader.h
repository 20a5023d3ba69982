#pragma once

#include <lumora/foundation/core/Binary.h>
#include <lumora/foundation/jni/Object.h>
#include <lumora/scene/settings/FilenameGenerator.h>

namespace lumora {
class IFileMapStream;
}

namespace lumora::zandel {

/// Reads a whole file or asset into memory and adds a zero byte, for a text parser. An empty file counts as missing.
/// For one thread at a time.
class ZANDEL_API StreamReader {
public:
    virtual ~StreamReader() = default;

    /// Reads the first of the generator's names that can be read. The content is empty when none can.
    bool ReadFromFile(const FilenameGenerator& generator);
    bool ReadFromAsset(jni::Object<jni::android::content::res::AssetManager> assets,
                       const FilenameGenerator& generator);

    bool ReadFile(const String& name);
    bool ReadAsset(jni::Object<jni::android::content::res::AssetManager> assets, const String& name);
    /// Opens `name` in the stream, which stays the caller's.
    bool ReadStream(IFileMapStream* stream, const String& name);

    /// One byte longer than the file. Later reads do not change it.
    Binary GetContent() const { return m_content; }
    void Clear() { m_content.Clear(); }

private:
    Binary m_content;
};

} // namespace lumora::zandel
