#pragma once

#include <lumora/foundation/core/Ref.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/content/Serializer.h>

#include <string>
#include <string_view>
#include <type_traits>

/// Lays content out by hand. It shares no code with the engine's writer, not even the name hash, so it can judge both
/// the writer and the reader. Records are strings of bytes and are put side by side with `+`.
///
///     const auto reader = Open(Tag("Node", "Null", PropertyTag("Layer", Raw(3)) + PropertyTag("Name", Utf16(u"a"))));
///     node->Load(*reader);
///     EXPECT_EQ(Saved([&](Serializer& writer) { return property.Save(writer); }), Attribute("Value",
///     Raw(1.0f, 2.0f)));
namespace lumora::test::content {

using Bytes = std::string;

constexpr uint32_t CurrentStamp = 18;

/// The name hash.
uint32_t Hash(std::string_view name);

/// The values' bytes in memory, back to back.
template <class... T>
Bytes Raw(const T&... values)
{
    static_assert(((std::is_trivially_copyable_v<T> && alignof(T) <= 4) && ...), "write 1.0f for a real, not 1.0");
    Bytes bytes;
    (bytes.append(reinterpret_cast<const char*>(&values), sizeof(T)), ...);
    return bytes;
}

/// The code units and a zero unit.
Bytes Utf16(std::u16string_view text);

Bytes Attribute(std::string_view name, const Bytes& payload);
Bytes Tag(std::string_view name, const Bytes& children = {});
/// A tag that begins with the attribute "Type".
Bytes Tag(std::string_view name, std::string_view type, const Bytes& children);

/// A "Property" tag with its "Name" and the attribute "Value".
Bytes PropertyTag(std::string_view name, const Bytes& value);
/// A "Property" tag with its "Name" and any records.
Bytes PropertyRecords(std::string_view name, const Bytes& records);
/// The "Controller" tag of `count` samples or, with bit 31 set, chunks.
Bytes ControllerTag(uint32_t startFrame, uint32_t count, const Bytes& samples);

/// `libraries`, then the nine library tags, empty. A reader takes the first tag of a name.
Bytes WithAllLibraries(const Bytes& libraries = {});

/// The header that goes with the stamp, then the root record.
Bytes File(const Bytes& root, uint32_t stamp = CurrentStamp, uint32_t revision = 1);

/// A reader that has loaded its own, exactly sized copy of a whole file; empty when it refuses the file.
Ref<zandel::Deserializer> OpenFile(const Bytes& file);
/// A reader that stands on the record `root`.
Ref<zandel::Deserializer> Open(const Bytes& root, uint32_t stamp = CurrentStamp);
/// A reader that stands on a tag around `records`.
Ref<zandel::Deserializer> OpenRecords(const Bytes& records, uint32_t stamp = CurrentStamp);

/// The records that `save(Serializer&)` writes into an open tag, or "failed" when it answers false.
template <class Save>
Bytes Saved(Save save)
{
    constexpr size_t TagHeaderSize = 8;

    zandel::Serializer writer;
    if (!writer.PushTag(0) || !save(writer) || !writer.PopTag() || writer.GetDepth() != 0)
        return "failed";
    return Bytes(writer.GetData() + TagHeaderSize, writer.GetData() + writer.GetSize());
}

/// The records that `object.Save` writes.
template <class T>
Bytes SavedBy(T& object)
{
    return Saved([&](zandel::Serializer& writer) { return object.Save(writer); });
}

} // namespace lumora::test::content
