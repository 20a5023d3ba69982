#include <lumora/scene/properties/PropertyList.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/content/Serializer.h>

#include <cstdint>

namespace lumora::zandel {

namespace {

/// The largest index of `m_farProperties` that a place can give.
constexpr int FarIndexLimit = INT16_MAX / 2;

bool IsFar(int16_t place)
{
    return (place & 1) != 0;
}

int16_t GetFarPlace(unsigned index)
{
    return static_cast<int16_t>(2 * index + 1);
}

unsigned GetFarIndex(int16_t place)
{
    return static_cast<unsigned>(place) / 2;
}

} // namespace

PropertyList::PropertyList() = default;
PropertyList::~PropertyList() = default;

inline PropertyList::Entry* PropertyList::Find(uint32_t id)
{
    const uint32_t count = m_registry.GetCount();
    if (m_expected < count && m_registry[m_expected].id == id)
        return &m_registry[m_expected++];
    if (!(m_idFilter & GetIdFilterBit<uint64_t>(id)))
        return nullptr;

    for (uint32_t i = 0; i < count; ++i) {
        if (m_registry[i].id == id) {
            m_expected = i + 1;
            return &m_registry[i];
        }
    }
    return nullptr;
}

int16_t PropertyList::GetNearPlace(const IPropertySerialize* property) const
{
    const intptr_t distance = reinterpret_cast<intptr_t>(property) - reinterpret_cast<intptr_t>(this);
    return distance >= INT16_MIN && distance <= INT16_MAX && !IsFar(static_cast<int16_t>(distance))
               ? static_cast<int16_t>(distance)
               : GetFarPlace(0);
}

IPropertySerialize* PropertyList::GetAt(int16_t place) const
{
    if (IsFar(place))
        return m_farProperties[GetFarIndex(place)];
    return reinterpret_cast<IPropertySerialize*>(reinterpret_cast<intptr_t>(this) + place);
}

bool PropertyList::SetPlace(Entry& entry, IPropertySerialize* property)
{
    // The entry keeps its property until the new one has found room.
    const int16_t place = GetNearPlace(property);
    if (!IsFar(place)) {
        entry.place = place;
        return true;
    }

    const unsigned index = m_farProperties.GetCount();
    if (index > FarIndexLimit || !m_farProperties.Add(property))
        return false;
    entry.place = GetFarPlace(index);
    return true;
}

bool PropertyList::Register(unsigned int id, IPropertySerialize* property)
{
    if (!property)
        return false;

    if (Entry* entry = Find(id)) {
        // A property that replaces a far one takes over its index, wherever it lies.
        if (!IsFar(entry->place))
            return SetPlace(*entry, property);
        m_farProperties[GetFarIndex(entry->place)] = property;
        return true;
    }

    Entry entry{id, 0};
    if (!SetPlace(entry, property))
        return false;
    m_idFilter |= GetIdFilterBit<uint64_t>(id);
    return m_registry.Add(entry);
}

bool PropertyList::Register(unsigned int id, Property* property)
{
    if (!property)
        return false;

    property->SetUpdateList(this);
    return Register(id, static_cast<IPropertySerialize*>(property));
}

IPropertySerialize* PropertyList::GetProperty(unsigned int id) const
{
    for (const Entry& entry : m_registry) {
        if (entry.id == id)
            return GetAt(entry.place);
    }
    return nullptr;
}

unsigned int PropertyList::GetPropertyId(const IPropertySerialize* property) const
{
    const int16_t near = GetNearPlace(property);
    for (const Entry& entry : m_registry) {
        if (IsFar(entry.place) ? GetAt(entry.place) == property : entry.place == near)
            return entry.id;
    }
    return 0;
}

bool PropertyList::Save(Serializer& writer)
{
    for (const Entry& entry : m_registry) {
        ScopedTag tag(writer, zandelNodeHashValue::Property);
        if (!tag || !writer.WriteAttribute(zandelNodeHashValue::Name, uint32_t{entry.id}) ||
            !GetAt(entry.place)->Save(writer) || !tag.Close())
            return false;
    }
    return true;
}

bool PropertyList::Load(Deserializer& reader)
{
    ChildNodes stored(reader, zandelNodeHashValue::Property);
    while (stored.Next()) {
        uint32_t id;
        if (!reader.ReadAttribute(zandelNodeHashValue::Name, id))
            continue;
        if (const Entry* entry = Find(id))
            GetAt(entry->place)->Load(reader);
    }
    return !stored.WasTooDeep();
}

bool PropertyList::LoadProperty(Deserializer& reader, unsigned int id, IPropertySerialize* property)
{
    for (ChildNodes stored(reader, zandelNodeHashValue::Property); stored.Next();) {
        uint32_t storedId;
        if (reader.ReadAttribute(zandelNodeHashValue::Name, storedId) && storedId == id)
            return property && property->Load(reader);
    }
    return false;
}

void PropertyList::AddToUpdateList(Property* property)
{
    for (const Property* listed : m_updateList) {
        if (listed == property)
            return;
    }
    m_updateList.Add(property);
}

void PropertyList::RemoveFromUpdateList(Property* property)
{
    // The gap is closed by `Update`, which may be walking the list right now.
    for (Property*& listed : m_updateList) {
        if (listed == property)
            listed = nullptr;
    }
}

void PropertyList::Clear()
{
    m_registry.Clear();
    m_farProperties.Clear();
    m_updateList.Clear();
    m_idFilter = 0;
}

void PropertyList::Emit(MemoryTracer* tracer)
{
    for (const Entry& entry : m_registry)
        GetAt(entry.place)->Emit(tracer);

    tracer->EmitAllocation(m_registry.GetCount() * sizeof(Entry) +
                           m_farProperties.GetCount() * sizeof(IPropertySerialize*));
    tracer->EmitAllocation(m_updateList.GetCount() * sizeof(Property*));
}

} // namespace lumora::zandel
