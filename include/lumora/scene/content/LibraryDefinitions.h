/*
 * Keeps the same pointers in two lists: one holds a reference to each resource in the order of
 * adding, which saving follows, and the other is a hash table that look-ups probe by key. Adding
 * writes to both; removing compacts the first and rebuilds the second from it. Loading walks the
 * child tags, creates an object by its stored type and reads it, as its key is known only then;
 * the object is then added or dropped, or the held one is reloaded. The mutex is recursive, so
 * these operations can call one another while holding it.
 */
#pragma once

// The members of `Library`, for the one source file that instantiates it for a kind of resource.

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/content/Library.h>
#include <lumora/scene/content/Serializer.h>

namespace lumora::zandel {

namespace detail {

inline constexpr char UnpreparedEntryMessage[] = "[Library] - Unable to prepare entry in library, skipping.\n";

inline uint32_t HashLibraryKey(uint32_t id)
{
    return id;
}

inline uint32_t HashLibraryKey(const String& name)
{
    return GetClassNameHash(name);
}

} // namespace detail

template <class T, class K>
Library<T, K>::Library() = default;

template <class T, class K>
Library<T, K>::~Library()
{
    Library::Clear();
}

template <class T, class K>
bool Library<T, K>::Add(T* entry, bool prepare)
{
    const ScopedLock lock(m_mutex);
    // Only the library's own entries count here, so a key that the secondary lookup answers for
    // can still be added.
    if (!entry || Contains(entry))
        return false;

    if (prepare && !PrepareEntry(entry)) {
        DebugTrace(TraceLevel::Debug, detail::UnpreparedEntryMessage);
        return false;
    }
    return Append(entry);
}

template <class T, class K>
bool Library<T, K>::Append(T* entry)
{
    constexpr uint32_t MinimumSlots = 16;

    const ScopedLock lock(m_mutex);
    // Growing first keeps the table at most half full: 8 entries fill 16 slots that far, so the
    // ninth makes it 32. Doubling from 16 also keeps the size a power of two, which the probing
    // masks need.
    if (2 * m_entries.GetCount() >= m_index.GetCount()) {
        if (!m_index.Resize(m_index.IsEmpty() ? MinimumSlots : 2 * m_index.GetCount()))
            return false;
        Reindex();
    }
    // The reference is taken only once the list has the entry, so a failure here leaves nothing to
    // release.
    if (!m_entries.Add(entry))
        return false;

    entry->AddRef();
    Index(entry);
    return true;
}

template <class T, class K>
bool Library<T, K>::Find(const K& key, Ref<T>& entry)
{
    const ScopedLock lock(m_mutex);
    if (m_secondaryLookup) {
        for (const auto& item : m_secondaryLookup->items) {
            if (item.key == key) {
                entry = item.resource;
                return true;
            }
        }
    }

    // On a miss the caller's `entry` keeps what it held.
    T* found = FindEntry(key);
    if (found)
        entry = found;
    return found != nullptr;
}

template <class T, class K>
Ref<T> Library<T, K>::Find(const K& key)
{
    Ref<T> entry;
    Find(key, entry);
    return entry;
}

template <class T, class K>
void Library<T, K>::Remove(const K& key)
{
    const ScopedLock lock(m_mutex);
    if (T* found = FindEntry(key))
        RemoveWhere([found](T* entry) { return entry == found; });
}

template <class T, class K>
bool Library<T, K>::Save(Serializer& writer)
{
    const ScopedLock lock(m_mutex);
    ScopedTag tag(writer, GetTypeHash());
    if (!tag)
        return false;

    for (T* entry : m_entries) {
        if (!entry->Save(writer))
            return false;
    }
    return tag.Close();
}

template <class T, class K>
bool Library<T, K>::Load(Deserializer& reader, bool prepare, bool reload)
{
    const ScopedLock lock(m_mutex);
    const ScopedNode library(reader, GetTypeHash());
    if (!library)
        return false;

    ChildNodes entries(reader);
    while (entries.Next()) {
        if (!LoadEntry(reader, prepare, reload))
            return false;
    }
    // Children below the depth limit end the walk just as having none does; this tells the two
    // apart.
    return !entries.WasTooDeep();
}

/// False only for what fails the whole library; an entry that is merely passed over answers true.
template <class T, class K>
bool Library<T, K>::LoadEntry(Deserializer& reader, bool prepare, bool reload)
{
    uint32_t type;
    if (!reader.ReadAttribute(zandelNodeHashValue::Type, type))
        return false;

    const Ref<T> entry = ClassFactory::Instance()->Create<T>(type);
    if (!entry || !entry->Load(reader))
        return true;

    // Without `reload` the held object wins and the new one is dropped, also when the content
    // itself repeats a key.
    if (T* held = FindEntry(entry->GetID()))
        return !reload || ReloadEntry(reader, held, prepare);

    Add(entry.Get(), prepare);
    return true;
}

template <class T, class K>
bool Library<T, K>::ReloadEntry(Deserializer& reader, T* held, bool prepare)
{
    // A copy, because loading may change the key that the comparison below needs.
    const K key = held->GetID();
    held->Load(reader);
    // A held object of another class may read the same tag differently.
    if (!(held->GetID() == key))
        Reindex();

    if (prepare && !PrepareEntry(held)) {
        DebugTrace(TraceLevel::Debug, detail::UnpreparedEntryMessage);
        Remove(K(held->GetID()));
        return false;
    }

    OnEntryReloaded(held);
    return true;
}

template <class T, class K>
void Library<T, K>::Clear()
{
    const ScopedLock lock(m_mutex);
    // Emptying both lists first means that no released pointer can still be found in them.
    const List<T*> entries = std::move(m_entries);
    m_index.Clear();
    for (T* entry : entries)
        entry->Release();
}

template <class T, class K>
void Library<T, K>::GarbageCollection(bool deep)
{
    const ScopedLock lock(m_mutex);
    // Unique means that the library's own reference is the last one.
    RemoveIf([](T* entry) { return entry->IsUnique(); });
    if (deep)
        CollectSecondaryEntries();
}

template <class T, class K>
void Library<T, K>::CollectSecondaryEntries()
{
    const ScopedLock lock(m_mutex);
    if (!m_secondaryLookup)
        return;

    auto& items = m_secondaryLookup->items;
    // `Erase` answers the position of the next item, so the loop steps forward only past items it
    // keeps.
    for (auto* item = items.begin(); item != items.end();)
        item = !item->resource || item->resource->IsUnique() ? items.Erase(item) : item + 1;
}

template <class T, class K>
uint32_t Library<T, K>::GetCount() const
{
    const ScopedLock lock(m_mutex);
    return m_entries.GetCount();
}

template <class T, class K>
bool Library<T, K>::Contains(T* entry) const
{
    const ScopedLock lock(m_mutex);
    return entry && FindEntry(entry->GetID());
}

template <class T, class K>
void Library<T, K>::SetSecondaryLookup(const Ref<SecondaryLookup<T, K>>& lookup)
{
    const ScopedLock lock(m_mutex);
    m_secondaryLookup = lookup;
}

template <class T, class K>
void Library<T, K>::RemoveIf(bool (*unwanted)(T* entry))
{
    const ScopedLock lock(m_mutex);
    RemoveWhere(unwanted);
}

/// Each entry is released as the pass reaches it, which may leave a later one unused in time for the same pass.
template <class T, class K>
template <class Predicate>
void Library<T, K>::RemoveWhere(Predicate unwanted)
{
    // Kept entries move down in order: of A, B and C without B, C moves to place 1 and `kept` ends
    // at 2.
    uint32_t kept = 0;
    for (T* entry : m_entries) {
        if (unwanted(entry))
            entry->Release();
        else
            m_entries[kept++] = entry;
    }

    if (kept != m_entries.GetCount()) {
        m_entries.Resize(kept);
        // Emptying single slots instead would cut probe runs short and hide entries stored behind
        // them.
        Reindex();
    }
}

template <class T, class K>
size_t Library<T, K>::GetHomeSlot(const K& key) const
{
    // IDs are often consecutive or share their low bits; the product's high bits spread both kinds.
    constexpr uint32_t GoldenRatio = 0x9E3779B9;
    // The product wraps to 32 bits and is scaled to the table's size: with 16 slots, keys 1, 2 and
    // 3 go to slots 9, 3 and 13.
    return uint64_t(detail::HashLibraryKey(key) * GoldenRatio) * m_index.GetCount() >> 32;
}

template <class T, class K>
T* Library<T, K>::FindEntry(const K& key) const
{
    if (m_index.IsEmpty())
        return nullptr;

    size_t slot = GetHomeSlot(key);
    // Ends at the key or at an empty slot, whose null is the answer for a miss; a half-empty table
    // always has one. Comparing whole keys tells apart names with equal hashes.
    while (m_index[slot] && !(m_index[slot]->GetID() == key))
        slot = (slot + 1) & (m_index.GetCount() - 1);
    return m_index[slot];
}

template <class T, class K>
void Library<T, K>::Index(T* entry)
{
    size_t slot = GetHomeSlot(entry->GetID());
    while (m_index[slot])
        slot = (slot + 1) & (m_index.GetCount() - 1);
    m_index[slot] = entry;
}

template <class T, class K>
void Library<T, K>::Reindex()
{
    for (T*& slot : m_index)
        slot = nullptr;
    // Home slots depend on the table's size and the keys, so every entry is placed anew after
    // either changes.
    for (T* entry : m_entries)
        Index(entry);
}

} // namespace lumora::zandel
