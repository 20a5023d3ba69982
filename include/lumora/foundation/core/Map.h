#pragma once

#include <lumora/foundation/core/List.h>

namespace lumora {

/// A small table of (key, value) entries in the order they were added, searched linearly. Not synchronised.
template <class K, class V>
class Map {
public:
    struct Entry {
        K key;
        V value;
    };

    int GetCount() const { return static_cast<int>(m_entries.GetCount()); }
    int GetCapacity() const { return static_cast<int>(m_entries.GetCapacity()); }
    bool IsEmpty() const { return m_entries.IsEmpty(); }
    const K& GetKey(int index) const { return m_entries[index].key; }
    V& GetValue(int index) { return m_entries[index].value; }
    const V& GetValue(int index) const { return m_entries[index].value; }
    Entry* begin() { return m_entries.begin(); }
    Entry* end() { return m_entries.end(); }
    const Entry* begin() const { return m_entries.begin(); }
    const Entry* end() const { return m_entries.end(); }

    /// The index of the first entry with this key, or -1.
    int Find(const K& key) const
    {
        for (int i = 0; i < GetCount(); ++i) {
            if (m_entries[i].key == key)
                return i;
        }
        return -1;
    }

    /// The value of the first entry with this key, which is added with a zero value when there is none.
    /// Without memory for that, the answer is a scratch value outside the map.
    V& operator[](const K& key)
    {
        int index = Find(key);
        if (index < 0)
            index = Add(key, V());
        if (index >= 0)
            return GetValue(index);
        static thread_local V s_scratch;
        return s_scratch = V();
    }

    /// Appends without looking for the key. Answers the new index, or -1 without memory.
    int Add(K key, V value)
    {
        const unsigned int count = m_entries.GetCount();
        if (count == m_entries.GetCapacity() && !Reserve(GetGrownCapacity()))
            return -1;
        m_entries.Add(Entry{std::move(key), std::move(value)});
        return static_cast<int>(count);
    }

    /// Makes room for `count` entries in one step.
    bool Reserve(unsigned int count)
    {
        return count <= m_entries.GetCapacity() ||
               m_entries.Reserve((count + BlockSize - 1) / BlockSize * BlockSize, ReserveMode::Exact);
    }

    void RemoveAt(int index) { m_entries.RemoveAt(static_cast<unsigned int>(index)); }
    /// Removes every entry and frees the storage.
    void Clear() { m_entries.Clear(); }

private:
    static constexpr unsigned int BlockSize = 8;

    /// Half as much again, in whole blocks, so that filling a large map copies each entry a bounded number of times.
    unsigned int GetGrownCapacity() const
    {
        const unsigned int capacity = m_entries.GetCapacity();
        return capacity + (capacity / 2 > BlockSize ? capacity / 2 : BlockSize);
    }

    List<Entry> m_entries;
};

} // namespace lumora
