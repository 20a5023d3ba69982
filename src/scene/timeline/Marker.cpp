#include <lumora/scene/timeline/Marker.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/io/MemoryStream.h>

namespace lumora::zandel {

namespace {

/// The list is stored as a count and, for each marker, this and the name's code units, without padding.
struct StoredMarker {
    uint32_t first;
    uint32_t second;
    uint32_t nameLength;
};

static_assert(sizeof(StoredMarker) == 12);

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

bool ReadMarker(MemoryStream& stream, Marker& marker)
{
    StoredMarker stored;
    if (!Read(stream, &stored) || stored.nameLength > (stream.GetLength() - stream.GetPosition()) / sizeof(char16_t))
        return false;

    List<char16_t> name;
    if (!name.Resize(stored.nameLength) || !Read(stream, name.GetData(), stored.nameLength))
        return false;

    marker = {stored.first, stored.second, String::Copy(name.GetData(), static_cast<int>(stored.nameLength))};
    return true;
}

bool WriteMarker(MemoryStream& stream, const Marker& marker)
{
    const StoredMarker stored = {marker.first, marker.second, static_cast<uint32_t>(marker.name.GetLength())};
    return Write(stream, &stored) && Write(stream, marker.name.GetData(), stored.nameLength);
}

} // namespace

void Marker::Emit(MemoryTracer* tracer)
{
    tracer->EmitAllocation(sizeof(*this) + name.GetLength() * sizeof(char16_t), MemoryType::Node);
}

bool MarkerListProperty::Load(Deserializer& reader)
{
    MemoryStream stream;
    uint32_t count = 0;
    if (!reader.ReadAttribute(detail::ValueId, stream) || !Read(stream, &count))
        return false;

    for (Marker marker; count > 0; --count) {
        if (!ReadMarker(stream, marker) || !m_value.Add(marker))
            return false;
    }
    return true;
}

bool MarkerListProperty::Save(Serializer& writer)
{
    MemoryStream stream;
    const uint32_t count = m_value.GetCount();
    bool written = Write(stream, &count);
    for (const Marker& marker : m_value)
        written = written && WriteMarker(stream, marker);
    return written && writer.WriteAttribute(detail::ValueId, stream.GetBuffer(), stream.GetLength());
}

void MarkerListProperty::Emit(MemoryTracer* tracer)
{
    for (Marker& marker : m_value)
        marker.Emit(tracer);
}

} // namespace lumora::zandel
