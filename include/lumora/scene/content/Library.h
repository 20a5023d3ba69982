#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/NameHash.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/foundation/strings/String.h>
#include <lumora/foundation/threading/Mutex.h>

namespace lumora::zandel {

class Deserializer;
class Serializer;

/// What can be done with a library without knowing what it holds.
class ZANDEL_API ILibrary : public ITraceable {
public:
    /// The name hash of the tag under which the library is stored.
    virtual uint32_t GetTypeHash() const = 0;
    /// Writes the library's tag, also when it is empty.
    virtual bool Save(Serializer& writer) = 0;
    /// Reads the library's tag among the current tag's children, passing over entries that cannot be made or loaded.
    /// With `reload`, an entry whose key is held is loaded into the held object, so that references to it stay good.
    virtual bool Load(Deserializer& reader, bool prepare, bool reload) = 0;
    virtual void Clear() = 0;
    /// Drops the entries that only the library refers to; with `deep`, those of the secondary lookup too.
    virtual void GarbageCollection(bool deep) = 0;
};

/// Resources that a library answers for ahead of its own entries, and neither saves nor clears.
template <class T, class K>
class SecondaryLookup : public Referenced {
public:
    struct Item {
        K key;
        Ref<T> resource;
    };

    List<Item> items;
};

/// A set of shared resources of one kind, found by key in constant time and stored in the order they were added.
///
/// The library holds one reference to each entry. Every operation but `GetEntries` takes its recursive mutex, so any
/// thread may use it. `T` has `Save`, `Load` and `GetID`, which answers its key; the key must not change while the
/// library holds the entry, and an entry's destructor must not use its library.
///
/// A library class declares `extern template class Library<T, K>;` beside itself and instantiates it in one source
/// file, which includes LibraryDefinitions.h.
template <class T, class K>
class ZANDEL_API Library : public ILibrary {
public:
    Library();
    ~Library() override;

    void Emit(MemoryTracer*) override {}

    /// False, without taking a reference, for null, for a key that is held and for an entry that cannot be prepared.
    virtual bool Add(T* entry, bool prepare);
    virtual bool Find(const K& key, Ref<T>& entry);
    virtual Ref<T> Find(const K& key);
    /// Takes time linear in the number of entries.
    virtual void Remove(const K& key);

    bool Save(Serializer& writer) override;
    bool Load(Deserializer& reader, bool prepare, bool reload) override;
    virtual void OnEntryReloaded(T*) {}
    void Clear() override;

    /// Hold `GetMutex` while walking them, unless nothing else can change the library.
    virtual const List<T*>& GetEntries() const { return m_entries; }
    void GarbageCollection(bool deep) override;
    virtual uint32_t GetCount() const;
    /// Whether an entry with the same key is held.
    virtual bool Contains(T* entry) const;
    /// Makes an entry ready for use.
    virtual bool PrepareEntry(T*) { return true; }

    void SetSecondaryLookup(const Ref<SecondaryLookup<T, K>>& lookup);
    Mutex& GetMutex() const { return m_mutex; }

protected:
    /// Adds an entry, whose key is not held, without preparing it.
    bool Append(T* entry);
    /// Releases the entries that `unwanted` picks, in one pass.
    void RemoveIf(bool (*unwanted)(T* entry));
    void CollectSecondaryEntries();

private:
    T* FindEntry(const K& key) const;
    bool LoadEntry(Deserializer& reader, bool prepare, bool reload);
    bool ReloadEntry(Deserializer& reader, T* held, bool prepare);
    template <class Predicate>
    void RemoveWhere(Predicate unwanted);
    void Index(T* entry);
    void Reindex();
    size_t GetHomeSlot(const K& key) const;

    List<T*> m_entries;
    /// The entries again, as an open-addressed hash table that is at most half full.
    List<T*> m_index;
    mutable Mutex m_mutex;
    Ref<SecondaryLookup<T, K>> m_secondaryLookup;
};

} // namespace lumora::zandel
