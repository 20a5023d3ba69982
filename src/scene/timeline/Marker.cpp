/*
 * Reports what timeline markers weigh to a memory tracer, and reads and writes a marker list as
 * pairs made of each marker's `first` and `second`.
 */
#include <lumora/scene/timeline/Marker.h>

#include "scene/content/NamedPairs.h"

#include <lumora/foundation/diagnostics/MemoryTracer.h>

namespace lumora::zandel {

void Marker::Emit(MemoryTracer* tracer)
{
    // A name of 5 characters adds 10 bytes to the marker's own size.
    tracer->EmitAllocation(sizeof(*this) + name.GetLength() * sizeof(char16_t), MemoryType::Node);
}

bool MarkerListProperty::Load(Deserializer& reader)
{
    return namedpairs::Load(reader, detail::ValueId, m_value);
}

bool MarkerListProperty::Save(Serializer& writer)
{
    return namedpairs::Save(writer, detail::ValueId, m_value, &Marker::first, &Marker::second);
}

void MarkerListProperty::Emit(MemoryTracer* tracer)
{
    for (Marker& marker : m_value)
        marker.Emit(tracer);
}

} // namespace lumora::zandel
