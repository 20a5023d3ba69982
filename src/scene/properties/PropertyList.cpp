#include <lumora/scene/properties/PropertyList.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/content/Serializer.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace lumora::zandel {

namespace {

/// The largest index of `m_farProperties` that a place can give.
constexpr int FarIndexLimit = INT16_MAX / 2;
/// How much memory the shared registries may take. Beyond it, which only a host's lists with properties at ever new
/// distances would reach, each list keeps a registry of its own.
constexpr size_t SharedRegistryBudget = 1 << 20;
/// Shared registries are taken from blocks of this size, one after the other, so that the steps through the
/// registries of a class lie in one run of memory.
constexpr size_t SharedBlockSize = 64 << 10;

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

struct PropertyList::Registry {
    /// The registry that registering `id` at `place` makes of this one.
    struct Step {
        uint32_t id;
        int16_t place;
        const Registry* registry;
        const Step* older;
    };

    /// The steps taken from this registry so far, the newest first. Only shared registries have them.
    mutable std::atomic<const Step*> steps = nullptr;
    /// One bit, chosen by the id, for each entry: most new ids are known to be new without a search.
    uint64_t idFilter = 0;
    uint32_t count = 0;
    bool shared = true;

    const Entry* GetEntries() const { return reinterpret_cast<const Entry*>(this + 1); }
    Entry* GetEntries() { return reinterpret_cast<Entry*>(this + 1); }
    const Entry* Find(uint32_t id) const;

    /// This registry with `id` at `place`: in the place of the entry that has the id, or appended. Null when there is
    /// no room.
    const Registry* Take(uint32_t id, int16_t place) const;
    const Registry* FindStep(uint32_t id, int16_t place) const;
    /// The number of entries that `Make` gives.
    uint32_t GetCountWith(uint32_t id) const;
    Registry* Make(void* memory, uint32_t id, int16_t place, bool sharedResult) const;
    const Registry* MakeShared(uint32_t id, int16_t place) const;

    static size_t GetSize(uint32_t count) { return sizeof(Registry) + count * sizeof(Entry); }
    /// Null when the shared registries have taken their share.
    static void* AllocateShared(size_t size);

    static Registry s_empty;
    static std::mutex s_growing;
    static size_t s_sharedBytes;
    static unsigned char* s_blockRest;
    static size_t s_blockRestSize;
};

PropertyList::Registry PropertyList::Registry::s_empty;
std::mutex PropertyList::Registry::s_growing;
size_t PropertyList::Registry::s_sharedBytes = 0;
unsigned char* PropertyList::Registry::s_blockRest = nullptr;
size_t PropertyList::Registry::s_blockRestSize = 0;

auto PropertyList::Registry::Find(uint32_t id) const -> const Entry*
{
    for (const Entry* entry = GetEntries(); entry != GetEntries() + count; ++entry) {
        if (entry->id == id)
            return entry;
    }
    return nullptr;
}

auto PropertyList::Registry::FindStep(uint32_t id, int16_t place) const -> const Registry*
{
    for (const Step* step = steps.load(std::memory_order_acquire); step; step = step->older) {
        if (step->id == id && step->place == place)
            return step->registry;
    }
    return nullptr;
}

uint32_t PropertyList::Registry::GetCountWith(uint32_t id) const
{
    return count + (idFilter & GetIdFilterBit<uint64_t>(id) && Find(id) ? 0 : 1);
}

auto PropertyList::Registry::Make(void* memory, uint32_t id, int16_t place, bool sharedResult) const -> Registry*
{
    const Entry* taken = idFilter & GetIdFilterBit<uint64_t>(id) ? Find(id) : nullptr;
    Registry* made = new (memory) Registry;
    made->idFilter = idFilter | GetIdFilterBit<uint64_t>(id);
    made->count = count + (taken ? 0 : 1);
    made->shared = sharedResult;
    std::memcpy(made->GetEntries(), GetEntries(), count * sizeof(Entry));
    if (taken)
        made->GetEntries()[taken - GetEntries()].place = place;
    else
        made->GetEntries()[count] = {id, place};
    return made;
}

void* PropertyList::Registry::AllocateShared(size_t size)
{
    size = (size + alignof(Registry) - 1) & ~(alignof(Registry) - 1);
    if (size > SharedBlockSize)
        return nullptr;

    if (size > s_blockRestSize) {
        if (s_sharedBytes + SharedBlockSize > SharedRegistryBudget)
            return nullptr;
        auto* block = static_cast<unsigned char*>(std::malloc(SharedBlockSize));
        if (!block)
            return nullptr;
        s_sharedBytes += SharedBlockSize;
        s_blockRest = block;
        s_blockRestSize = SharedBlockSize;
    }

    void* taken = s_blockRest;
    s_blockRest += size;
    s_blockRestSize -= size;
    return taken;
}

auto PropertyList::Registry::MakeShared(uint32_t id, int16_t place) const -> const Registry*
{
    // The step lies in front of the registry that it leads to.
    static_assert(sizeof(Step) % alignof(Registry) == 0);
    void* memory = AllocateShared(sizeof(Step) + GetSize(GetCountWith(id)));
    if (!memory)
        return nullptr;

    const Registry* made = Make(static_cast<Step*>(memory) + 1, id, place, true);
    auto* step = new (memory) Step{id, place, made, steps.load(std::memory_order_relaxed)};
    steps.store(step, std::memory_order_release);
    return made;
}

auto PropertyList::Registry::Take(uint32_t id, int16_t place) const -> const Registry*
{
    if (shared) {
        if (const Registry* known = FindStep(id, place))
            return known;

        const std::lock_guard lock(s_growing);
        if (const Registry* known = FindStep(id, place))
            return known;
        if (const Registry* made = MakeShared(id, place))
            return made;
    }

    // Beyond their share, and after a registry of its own, a list keeps one of its own.
    void* memory = std::malloc(GetSize(GetCountWith(id)));
    return memory ? Make(memory, id, place, false) : nullptr;
}

PropertyList::PropertyList() : m_registry(&Registry::s_empty) {}

PropertyList::~PropertyList()
{
    SetRegistry(nullptr);
}

void PropertyList::SetRegistry(const Registry* registry)
{
    if (!m_registry->shared)
        std::free(const_cast<Registry*>(m_registry));
    m_registry = registry;
}

auto PropertyList::begin() const -> const Entry*
{
    return m_registry->GetEntries();
}

auto PropertyList::end() const -> const Entry*
{
    return m_registry->GetEntries() + m_registry->count;
}

inline auto PropertyList::Find(uint32_t id) -> const Entry*
{
    const uint32_t count = m_registry->count;
    const Entry* entries = m_registry->GetEntries();
    if (m_expected < count && entries[m_expected].id == id)
        return &entries[m_expected++];
    if (!(m_registry->idFilter & GetIdFilterBit<uint64_t>(id)))
        return nullptr;

    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i].id == id) {
            m_expected = i + 1;
            return &entries[i];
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

bool PropertyList::GetPlace(IPropertySerialize* property, int16_t& place)
{
    place = GetNearPlace(property);
    if (!IsFar(place))
        return true;

    const unsigned index = m_farProperties.GetCount();
    if (index > FarIndexLimit || !m_farProperties.Add(property))
        return false;
    place = GetFarPlace(index);
    return true;
}

bool PropertyList::Register(unsigned int id, IPropertySerialize* property)
{
    if (!property)
        return false;

    // The step that another object of the class has taken from here is this one's too: a far entry is never replaced
    // by one that lies near, so whichever entry has the id, the step leads to the right registry.
    if (const int16_t near = GetNearPlace(property); !IsFar(near)) {
        if (const Registry* known = m_registry->FindStep(id, near)) {
            SetRegistry(known);
            return true;
        }
    }

    const Entry* entry = Find(id);
    // A property that replaces a far one takes over its index, wherever it lies.
    if (entry && IsFar(entry->place)) {
        m_farProperties[GetFarIndex(entry->place)] = property;
        return true;
    }

    // The entry keeps its property until the new one has found room.
    int16_t place;
    if (!GetPlace(property, place))
        return false;
    if (entry && entry->place == place)
        return true;

    const Registry* registry = m_registry->Take(id, place);
    if (!registry) {
        if (IsFar(place))
            m_farProperties.RemoveLast();
        return false;
    }
    SetRegistry(registry);
    return true;
}

/// The registries that a route joins lie in the shared blocks, so neither ever goes away. The owner's place tells
/// whether the properties lie as far from this list as they did from the first.
struct PropertyList::Route::Way {
    const Registry* from;
    const Registry* to;
    intptr_t ownerPlace;
};

bool PropertyList::Follow(const Route& route, const void* owner)
{
    const Route::Way* way = route.m_way.load(std::memory_order_acquire);
    if (!way || way->from != m_registry ||
        way->ownerPlace != reinterpret_cast<intptr_t>(owner) - reinterpret_cast<intptr_t>(this))
        return false;
    SetRegistry(way->to);
    return true;
}

const void* PropertyList::GetRouteStart() const
{
    // A registry of a list's own is freed by the next registration, so no route begins there.
    return m_registry->shared ? m_registry : nullptr;
}

void PropertyList::Learn(Route& route, const void* start, const void* owner)
{
    const auto* from = static_cast<const Registry*>(start);
    // Far properties are held by the list, not its registry.
    if (!from || route.m_way.load(std::memory_order_relaxed) || !m_registry->shared || !m_farProperties.IsEmpty())
        return;

    const std::lock_guard lock(Registry::s_growing);
    if (route.m_way.load(std::memory_order_relaxed))
        return;
    void* memory = Registry::AllocateShared(sizeof(Route::Way));
    if (!memory)
        return;
    const intptr_t ownerPlace = reinterpret_cast<intptr_t>(owner) - reinterpret_cast<intptr_t>(this);
    route.m_way.store(new (memory) Route::Way{from, m_registry, ownerPlace}, std::memory_order_release);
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
    const Entry* entry = m_registry->Find(id);
    return entry ? GetAt(entry->place) : nullptr;
}

unsigned int PropertyList::GetPropertyId(const IPropertySerialize* property) const
{
    const int16_t near = GetNearPlace(property);
    for (const Entry& entry : *this) {
        if (IsFar(entry.place) ? GetAt(entry.place) == property : entry.place == near)
            return entry.id;
    }
    return 0;
}

bool PropertyList::Save(Serializer& writer)
{
    for (const Entry& entry : *this) {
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
    SetRegistry(&Registry::s_empty);
    m_expected = 0;
    m_farProperties.Clear();
    m_updateList.Clear();
}

void PropertyList::Emit(MemoryTracer* tracer)
{
    for (const Entry& entry : *this)
        GetAt(entry.place)->Emit(tracer);

    tracer->EmitAllocation(m_registry->count * sizeof(Entry) +
                           m_farProperties.GetCount() * sizeof(IPropertySerialize*));
    tracer->EmitAllocation(m_updateList.GetCount() * sizeof(Property*));
}

} // namespace lumora::zandel
