#include <lumora/scene/settings/StreamReader.h>

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/AssetFileMapStream.h>

#include <cstring>

namespace lumora::zandel {

namespace {

template <class Read>
bool ReadFirst(const FilenameGenerator& generator, Read read)
{
    List<String> names;
    generator.Generate(names);
    for (const String& name : names) {
        if (read(name))
            return true;
    }
    return false;
}

} // namespace

bool StreamReader::ReadFromFile(const FilenameGenerator& generator)
{
    Clear();
    return ReadFirst(generator, [&](const String& name) { return ReadFile(name); });
}

bool StreamReader::ReadFromAsset(jni::Object<jni::android::content::res::AssetManager> assets,
                                 const FilenameGenerator& generator)
{
    Clear();
    return ReadFirst(generator, [&](const String& name) { return ReadAsset(assets, name); });
}

bool StreamReader::ReadFile(const String& name)
{
    const ScopedPointer<IFileMapStream> stream(CreateFileMapStream());
    if (!stream) {
        DebugTrace(TraceLevel::Debug, "StreamReader::ReadFile CreateFileMapStream faliure\n");
        return false;
    }
    return ReadStream(stream.Get(), name);
}

bool StreamReader::ReadAsset(jni::Object<jni::android::content::res::AssetManager> assets, const String& name)
{
    const ScopedPointer<IAssetFileMapStream> stream(CreateAssetFileMapStream());
    if (!stream) {
        DebugTrace(TraceLevel::Debug, "StreamReader::ReadAsset CreateAssetFileMapStream faliure\n");
        return false;
    }
    // Not moved: the stream holds the manager only weakly, and this handle may be the last.
    stream->SetAssetManager(assets);
    return ReadStream(stream.Get(), name);
}

bool StreamReader::ReadStream(IFileMapStream* stream, const String& name)
{
    if (!stream || !stream->Open(name))
        return false;

    const unsigned int length = stream->GetLength();
    if (length == 0) {
        DebugTrace(TraceLevel::Debug, "StreamReader::ReadStream %s is an empty file\n", name);
        return false;
    }

    // Letting go first leaves the content that was handed out as it is.
    Clear();
    if (length >= Stream::MaxLength || !m_content.Resize(length + 1)) {
        DebugTrace(TraceLevel::Debug, "StreamReader::ReadStream %s alloc buffer size %d faliure\n", name, length);
        return false;
    }

    unsigned char* bytes = m_content.GetWritableData();
    const unsigned int count = stream->Read(bytes, length);
    if (count == 0) {
        DebugTrace(TraceLevel::Debug, "StreamReader::ReadStream %s Read faliure. Expect : %d, return : %d\n", name,
                   length, count);
        Clear();
        return false;
    }
    std::memset(bytes + count, 0, length + 1 - count);
    return true;
}

} // namespace lumora::zandel
