/*
 * Loads and saves plain values under `ValueId` and reports their memory. A binary is one
 * attribute, while a list of vector lists becomes one child node for each inner list.
 * `PropertyStorage` fills a value that the caller passes in, whereas `BinaryProperty` sets its own
 * value and remembers the reader it came from.
 */
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/properties/BinaryProperty.h>
#include <lumora/scene/properties/ListProperty.h>
#include <lumora/scene/properties/PrimitiveProperty.h>

namespace lumora::zandel {

namespace detail {

void EmitPropertyBytes(MemoryTracer* tracer, size_t bytes)
{
    tracer->EmitAllocation(static_cast<unsigned int>(bytes), MemoryType::Node);
}

bool PropertyStorage<Binary>::Load(Deserializer& reader, Binary& value)
{
    ByteArray bytes;
    if (!reader.ReadAttribute(ValueId, bytes))
        return false;

    // An empty attribute is a valid value and gives size 0 without handing its data pointer to
    // `Assign`.
    return bytes.size != 0 ? value.Assign(bytes.data, bytes.size) : value.Resize(0);
}

bool PropertyStorage<Binary>::Save(Serializer& writer, const Binary& value)
{
    return writer.WriteAttribute(ValueId, value.GetData(), value.GetSize());
}

bool PropertyStorage<List<List<Vector3>>>::Load(Deserializer& reader, List<List<Vector3>>& lists)
{
    lists.Clear();
    // The old lists are gone by now, so a failed reservation leaves the value empty.
    if (!lists.Reserve(reader.GetNodeCount(ValueId), ReserveMode::Exact))
        return false;

    ChildNodes values(reader, ValueId);
    while (values.Next()) {
        lists.Emplace();
        // The result is not checked: a child without "item" stands for an empty list, which keeps
        // the later lists at their positions.
        reader.ReadAttribute("item"_id, lists.GetLast());
    }
    return !values.WasTooDeep();
}

bool PropertyStorage<List<List<Vector3>>>::Save(Serializer& writer, const List<List<Vector3>>& lists)
{
    for (const List<Vector3>& list : lists) {
        ScopedTag tag(writer, ValueId);
        // An empty list is written as a bare tag, the form that `Load` turns back into an empty
        // list.
        if (!tag || !(list.IsEmpty() || writer.WriteAttribute("item"_id, list)) || !tag.Close())
            return false;
    }
    return true;
}

} // namespace detail

template class PrimitiveProperty<bool>;
template class PrimitiveProperty<int>;
template class PrimitiveProperty<unsigned int>;
template class PrimitiveProperty<RealFloat>;
template class PrimitiveProperty<SizeT<int>>;
template class PrimitiveProperty<Rectangle>;
template class PrimitiveProperty<String>;
template class PrimitiveProperty<Binary>;

void StringProperty::Emit(MemoryTracer* tracer)
{
    detail::EmitPropertyBytes(tracer, m_value.GetLength() * sizeof(char16_t));
}

BinaryProperty::~BinaryProperty()
{
    // The value may point into the content, so it has to go first.
    m_value.Clear();
}

bool BinaryProperty::Load(Deserializer& reader)
{
    ByteArray bytes;
    if (!reader.ReadAttribute(detail::ValueId, bytes) || !m_value.Set(bytes.data, bytes.size))
        return false;

    // A failed load returns before this line and keeps the former source.
    m_source = &reader;
    return true;
}

} // namespace lumora::zandel
