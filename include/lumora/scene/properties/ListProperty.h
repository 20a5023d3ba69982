#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/math/Vector.h>
#include <lumora/scene/properties/PrimitiveProperty.h>

namespace lumora::zandel {

namespace detail {

/// The elements back to back; an empty list writes nothing.
template <StoredValue T>
struct PropertyStorage<List<T>> {
    static bool Load(Deserializer& reader, List<T>& values) { return reader.ReadAttribute(ValueId, values); }
    static bool Save(Serializer& writer, const List<T>& values)
    {
        return values.GetCount() == 0 || writer.WriteAttribute(ValueId, values);
    }
};

/// One tag "Value" for each inner list.
template <>
struct ZANDEL_API PropertyStorage<List<List<Vector3>>> {
    static bool Load(Deserializer& reader, List<List<Vector3>>& lists);
    static bool Save(Serializer& writer, const List<List<Vector3>>& lists);
};

} // namespace detail

/// A stored list of `StoredValue`s, or of lists of `Vector3`. Loading copies the elements, and leaves the list empty
/// when the content has none.
template <class T>
class ZANDEL_API ListProperty : public PrimitiveProperty<List<T>> {
public:
    using PrimitiveProperty<List<T>>::PrimitiveProperty;
    using PrimitiveProperty<List<T>>::operator=;

    bool Load(Deserializer& reader) override
    {
        this->m_value.Clear();
        return PrimitiveProperty<List<T>>::Load(reader);
    }

    void Emit(MemoryTracer* tracer) override
    {
        detail::EmitPropertyBytes(tracer, this->m_value.GetCount() * sizeof(T));
    }
};

} // namespace lumora::zandel
