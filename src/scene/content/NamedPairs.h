#pragma once

#include <lumora/foundation/io/MemoryStream.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/content/Serializer.h>

#include <algorithm>

/// The attribute in which markers and bones are stored: a count and, for each record, two numbers, the length of its
/// name and the name's code units, without padding. A `Record` is made from the numbers and the name.
namespace lumora::zandel::namedpairs {

struct Head {
    uint32_t first;
    uint32_t second;
    uint32_t nameLength;
};

static_assert(sizeof(Head) == 12);

template <class T>
bool Read(MemoryStream& stream, T* values, uint32_t count = 1)
{
    const unsigned size = count * sizeof(T);
    return size == 0 || stream.Read(reinterpret_cast<unsigned char*>(values), size) == size;
}

template <class T>
bool Write(MemoryStream& stream, const T* values, uint32_t count = 1)
{
    const unsigned size = count * sizeof(T);
    return size == 0 || stream.Write(reinterpret_cast<const unsigned char*>(values), size) == size;
}

/// Appends to `records`, which keeps those that came before a failure.
template <class Record>
bool Load(Deserializer& reader, uint32_t id, List<Record>& records)
{
    MemoryStream stream;
    uint32_t count = 0;
    if (!reader.ReadAttribute(id, stream) || !Read(stream, &count))
        return false;
    // Each record takes at least its head: room is made for no more records than the bytes can hold.
    const uint32_t fitting = (stream.GetLength() - stream.GetPosition()) / sizeof(Head);
    if (!records.Reserve(records.GetCount() + std::min(count, fitting)))
        return false;

    for (List<char16_t> name; count > 0; --count) {
        Head head;
        if (!Read(stream, &head) || head.nameLength > (stream.GetLength() - stream.GetPosition()) / sizeof(char16_t))
            return false;
        if (!name.Resize(head.nameLength) || !Read(stream, name.GetData(), head.nameLength) ||
            !records.Emplace(head.first, head.second, String::Copy(name.GetData(), static_cast<int>(head.nameLength))))
            return false;
    }
    return true;
}

template <class Record>
bool Save(Serializer& writer, uint32_t id, const List<Record>& records, uint32_t Record::*first,
          uint32_t Record::*second)
{
    MemoryStream stream;
    const uint32_t count = records.GetCount();
    bool written = Write(stream, &count);
    for (const Record& record : records) {
        const Head head = {record.*first, record.*second, static_cast<uint32_t>(record.name.GetLength())};
        written = written && Write(stream, &head) && Write(stream, record.name.GetData(), head.nameLength);
    }
    return written && writer.WriteAttribute(id, stream.GetBuffer(), stream.GetLength());
}

} // namespace lumora::zandel::namedpairs
