#pragma once

#include <lumora/scene/properties/PrimitiveProperty.h>

namespace lumora::zandel {

/// A name with two numbers that an author has put on a timeline. The engine only carries it for the host.
struct ZANDEL_API Marker : ITraceable {
    Marker() = default;
    Marker(uint32_t first, uint32_t second, const String& name) : first(first), second(second), name(name) {}

    void Emit(MemoryTracer* tracer) override;

    uint32_t first = 0;
    uint32_t second = 0;
    String name;
};

/// The markers of a timeline. Loading appends to those that are there.
class ZANDEL_API MarkerListProperty : public PropertyBase {
public:
    const List<Marker>& GetValue() const { return m_value; }
    List<Marker>& GetValue() { return m_value; }

    bool Load(Deserializer& reader) override;
    bool Save(Serializer& writer) override;
    void Emit(MemoryTracer* tracer) override;

private:
    List<Marker> m_value;
};

} // namespace lumora::zandel
