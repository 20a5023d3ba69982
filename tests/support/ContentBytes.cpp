/*
 * Composes content files byte by byte and opens them with the engine's reader. Everything rests on
 * `Record`, which puts a header and padding around a payload; tags nest by taking finished records
 * as their payload. `File` adds the file header, and the open functions hand the result to a
 * reader that owns its copy.
 */
#include "support/ContentBytes.h"

#include <vector>

namespace lumora::test::content {

namespace {

constexpr uint32_t TagKind = 1;
constexpr uint32_t AttributeKind = 2;
constexpr uint32_t FirstStampWithRevision = 4;

Bytes Record(uint32_t kind, std::string_view name, const Bytes& payload)
{
    const auto size = static_cast<uint32_t>(payload.size());
    // The kind sits in the low four bits and the size above them, without the padding. An
    // attribute of 5 bytes gets 5 * 16 + 2 = 82 and three zero bytes; the outer remainder keeps a
    // multiple of 4 from gaining four more.
    return Raw(size * 16 + kind, Hash(name)) + payload + Bytes((4 - size % 4) % 4, '\0');
}

/// Keeps its bytes on the heap, where AddressSanitizer sees a read past them or after the reader's end.
class OwningReader : public zandel::Deserializer {
public:
    // A string would hide a one-byte overrun behind its terminator, and a short one may not be on
    // the heap at all.
    explicit OwningReader(const Bytes& file) : m_bytes(file.begin(), file.end()) {}

    bool LoadOwnBytes() { return Load(m_bytes.data(), static_cast<unsigned int>(m_bytes.size())); }

private:
    std::vector<unsigned char> m_bytes;
};

} // namespace

uint32_t Hash(std::string_view name)
{
    // Unsigned arithmetic wraps, and the mask clears the top bit at the end. "a" gives 5381 * 33 +
    // 97 = 177670.
    uint32_t hash = 5381;
    for (const unsigned char character : name)
        hash = hash * 33 + character;
    return hash & 0x7FFFFFFF;
}

Bytes Utf16(std::u16string_view text)
{
    Bytes bytes;
    for (const char16_t unit : text)
        bytes += Raw(unit);
    return bytes + Raw(u'\0');
}

Bytes Attribute(std::string_view name, const Bytes& payload)
{
    return Record(AttributeKind, name, payload);
}

Bytes Tag(std::string_view name, const Bytes& children)
{
    return Record(TagKind, name, children);
}

Bytes Tag(std::string_view name, std::string_view type, const Bytes& children)
{
    return Tag(name, Attribute("Type", Raw(Hash(type))) + children);
}

Bytes PropertyTag(std::string_view name, const Bytes& value)
{
    return PropertyRecords(name, Attribute("Value", value));
}

Bytes PropertyRecords(std::string_view name, const Bytes& records)
{
    return Tag("Property", Attribute("Name", Raw(Hash(name))) + records);
}

Bytes ControllerTag(uint32_t startFrame, uint32_t count, const Bytes& samples)
{
    return Tag("Controller", "Sample",
               Attribute("StartFrame", Raw(startFrame)) + Attribute("Size", Raw(count)) +
                   Attribute("Samples", samples));
}

Bytes WithAllLibraries(const Bytes& libraries)
{
    // The caller's tags come first and so win over the empty ones of the same name; no duplicates
    // need removing.
    Bytes all = libraries;
    for (const char* name : {"TextureLibrary", "FontLibrary", "FontTTFLibrary", "SoundClipLibrary", "SkeletonLibrary",
                             "SkeletalAnimationLibrary", "MeshLibrary", "MaterialLibrary", "NinePatchInfoLibrary"})
        all += Tag(name);
    return all;
}

Bytes File(const Bytes& root, uint32_t stamp, uint32_t revision)
{
    // Stamps below 4 have no revision, so the root record starts at byte 8 there and at byte 12
    // from stamp 4 on.
    return "!ldz" + Raw(stamp) + (stamp >= FirstStampWithRevision ? Raw(revision) : Bytes()) + root;
}

Ref<zandel::Deserializer> OpenFile(const Bytes& file)
{
    const Ref<OwningReader> reader = MakeRef<OwningReader>(file);
    // The reader was loaded from its own vector, so the returned reference keeps the bytes alive
    // along with it.
    return reader->LoadOwnBytes() ? reader.Get() : nullptr;
}

Ref<zandel::Deserializer> Open(const Bytes& root, uint32_t stamp)
{
    return OpenFile(File(root, stamp));
}

Ref<zandel::Deserializer> OpenRecords(const Bytes& records, uint32_t stamp)
{
    return Open(Tag("Root", records), stamp);
}

} // namespace lumora::test::content
