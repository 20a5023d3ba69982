#pragma once

#include <lumora/foundation/core/Binary.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/scene/properties/PrimitiveProperty.h>

namespace lumora::zandel {

namespace detail {

/// The raw bytes; loading copies them.
template <>
struct ZANDEL_API PropertyStorage<Binary> {
    static bool Load(Deserializer& reader, Binary& value);
    static bool Save(Serializer& writer, const Binary& value);
};

} // namespace detail

extern template class PrimitiveProperty<Binary>;

/// Stored bytes that stay where they lie in the loaded content, which the property keeps alive.
/// To share them, copy the property and not only its value: the `Binary` alone does not hold the content.
class ZANDEL_API BinaryProperty : public PrimitiveProperty<Binary> {
public:
    using PrimitiveProperty::PrimitiveProperty;
    using PrimitiveProperty::operator=;

    BinaryProperty() = default;
    BinaryProperty(const BinaryProperty&) = default;
    BinaryProperty& operator=(const BinaryProperty&) = default;
    ~BinaryProperty() override;

    bool Load(Deserializer& reader) override;

    /// The reader whose content the value was loaded from, if any.
    const Ref<Deserializer>& GetSource() const { return m_source; }
    /// Lets go of the content, once the value no longer points into it.
    void ReleaseSource() { m_source = nullptr; }

private:
    Ref<Deserializer> m_source;
};

} // namespace lumora::zandel
