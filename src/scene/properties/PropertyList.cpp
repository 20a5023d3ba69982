#include <lumora/scene/properties/PropertyList.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/content/Serializer.h>

#include <climits>

namespace lumora::zandel {

namespace {

constexpr uint32_t FilterBits = sizeof(uint64_t) * CHAR_BIT;

uint64_t GetFilterBit(uint32_t id)
{
    return uint64_t(1) << id % FilterBits;
}

} // namespace

PropertyList::PropertyList() = default;
PropertyList::~PropertyList() = default;

inline PropertyList::Entry* PropertyList::Find(uint32_t id)
{
    const uint32_t count = m_registry.GetCount();
    if (m_expected < count && m_registry[m_expected].id == id)
        return &m_registry[m_expected++];
    if (!(m_idFilter & GetFilterBit(id)))
        return nullptr;

    for (uint32_t i = 0; i < count; ++i) {
        if (m_registry[i].id == id) {
            m_expected = i + 1;
            return &m_registry[i];
        }
    }
    return nullptr;
}

bool PropertyList::Register(unsigned int id, IPropertySerialize* property)
{
    if (!property)
        return false;

    if (Entry* entry = Find(id)) {
        entry->property = property;
        return true;
    }

    m_idFilter |= GetFilterBit(id);
    return m_registry.Add({property, id});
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
            return entry.property;
    }
    return nullptr;
}

unsigned int PropertyList::GetPropertyId(const IPropertySerialize* property) const
{
    for (const Entry& entry : m_registry) {
        if (entry.property == property)
            return entry.id;
    }
    return 0;
}

bool PropertyList::Save(Serializer& writer)
{
    for (const Entry& entry : m_registry) {
        ScopedTag tag(writer, zandelNodeHashValue::Property);
        if (!tag || !writer.WriteAttribute(zandelNodeHashValue::Name, uint32_t{entry.id}) ||
            !entry.property->Save(writer) || !tag.Close())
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
            entry->property->Load(reader);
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
    m_updateList.Clear();
    m_idFilter = 0;
}

void PropertyList::Emit(MemoryTracer* tracer)
{
    for (const Entry& entry : m_registry)
        entry.property->Emit(tracer);

    tracer->EmitAllocation(m_registry.GetCount() * sizeof(Entry));
    tracer->EmitAllocation(m_updateList.GetCount() * sizeof(Property*));
}

} // namespace lumora::zandel
