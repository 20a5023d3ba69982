#pragma once

#include <lumora/foundation/math/Rectangle.h>
#include <lumora/foundation/math/Size.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/content/Serializer.h>
#include <lumora/scene/properties/Property.h>

namespace lumora::zandel {

namespace detail {

inline constexpr uint32_t ValueId = "Value"_id;

/// How a plain property stores a `T`: as the attribute "Value", unless a specialisation says otherwise.
template <class T>
struct PropertyStorage {
    static bool Load(Deserializer& reader, T& value) { return reader.ReadAttribute(ValueId, value); }
    static bool Save(Serializer& writer, const T& value) { return writer.WriteAttribute(ValueId, value); }
};

/// Reports a property's heap storage as memory of its node.
ZANDEL_API void EmitPropertyBytes(MemoryTracer* tracer, size_t bytes);

} // namespace detail

/// A stored value that is neither animated nor watched: the value itself and one pointer.
/// `T` is a `StoredValue`, a `String`, a `Binary` (BinaryProperty.h) or a `List` (ListProperty.h).
template <class T>
class ZANDEL_API PrimitiveProperty : public PropertyBase {
public:
    PrimitiveProperty() : m_value() {}
    explicit PrimitiveProperty(const T& value) : m_value(value) {}

    const T& GetValue() const { return m_value; }
    T& GetValue() { return m_value; }
    operator const T&() const { return m_value; }

    void SetValue(const T& value) { m_value = value; }
    PrimitiveProperty& operator=(const T& value)
    {
        m_value = value;
        return *this;
    }

    bool Load(Deserializer& reader) override;
    bool Save(Serializer& writer) override;

    T m_value;
};

template <class T>
bool PrimitiveProperty<T>::Load(Deserializer& reader)
{
    return detail::PropertyStorage<T>::Load(reader, m_value);
}

template <class T>
bool PrimitiveProperty<T>::Save(Serializer& writer)
{
    return detail::PropertyStorage<T>::Save(writer, m_value);
}

extern template class PrimitiveProperty<bool>;
extern template class PrimitiveProperty<int>;
extern template class PrimitiveProperty<unsigned int>;
extern template class PrimitiveProperty<RealFloat>;
extern template class PrimitiveProperty<SizeT<int>>;
extern template class PrimitiveProperty<Rectangle>;
extern template class PrimitiveProperty<String>;

template <class T>
using ExtendedProperty = PrimitiveProperty<T>;
template <class T>
using SizeTProperty = ExtendedProperty<SizeT<T>>;
using RealProperty = ExtendedProperty<RealFloat>;
using RectangleProperty = ExtendedProperty<Rectangle>;

/// A stored text that counts toward its owner's memory.
class ZANDEL_API StringProperty : public PrimitiveProperty<String> {
public:
    using PrimitiveProperty::PrimitiveProperty;
    using PrimitiveProperty::operator=;

    void Emit(MemoryTracer* tracer) override;
};

} // namespace lumora::zandel
