#pragma once

#include <lumora/foundation/core/List.h>

namespace lumora {

template <class K>
struct Hasher;

template <>
struct Hasher<unsigned int> {
    constexpr unsigned int operator()(unsigned int key) const { return key; }
};

/// A hash map with one value to a key. Not synchronised.
template <class K, class V, class H = Hasher<K>>
class HashedMap {
public:
    struct Item {
        K key;
        V value;
    };

    /// Where an item lies, until the next insertion.
    struct Position {
        unsigned int bucket = 0;
        unsigned int index = 0;
        Item* item = nullptr;

        Item* operator->() const { return item; }
        bool operator==(const Position&) const = default;
    };

    static constexpr Position BAD_INDEX{~0u, ~0u, nullptr};

    /// The map keeps at least `loadMultiplier` buckets for each item.
    explicit HashedMap(float loadMultiplier = 0.75f) : m_loadMultiplier(loadMultiplier) { Rehash(0); }

    unsigned int GetCount() const { return m_count; }
    unsigned int GetBucketCount() const { return m_buckets.GetCount(); }

    /// BAD_INDEX when the key is absent.
    Position Find(const K& key)
    {
        if (m_buckets.IsEmpty())
            return BAD_INDEX;
        const unsigned int bucket = H()(key) % m_buckets.GetCount();
        List<Item>& items = m_buckets[bucket];
        for (unsigned int i = 0; i < items.GetCount(); ++i) {
            if (items[i].key == key)
                return {bucket, i, &items[i]};
        }
        return BAD_INDEX;
    }

    /// Stores the value under the key, in place of an earlier one. BAD_INDEX without memory.
    Position Insert(K key, V value)
    {
        if (const Position position = Find(key); position != BAD_INDEX) {
            position->value = std::move(value);
            return position;
        }
        // Doubling keeps a long run of insertions linear.
        if (GetWantedBucketCount(m_count + 1) > m_buckets.GetCount())
            Rehash(2 * m_count + 1);
        if (m_buckets.IsEmpty() || !GetBucket(m_buckets, key).Add(Item{key, std::move(value)}))
            return BAD_INDEX;
        ++m_count;
        return Find(key);
    }

    /// Makes room for `count` items; true when the buckets were rebuilt for it.
    bool Rehash(unsigned int count)
    {
        const unsigned int wanted = GetWantedBucketCount(count);
        List<List<Item>> buckets;
        if (wanted <= m_buckets.GetCount() || !buckets.Resize(wanted))
            return false;
        for (const List<Item>& items : m_buckets) {
            for (const Item& item : items) {
                if (!GetBucket(buckets, item.key).Add(item))
                    return false;
            }
        }
        m_buckets.Swap(buckets);
        return true;
    }

private:
    static List<Item>& GetBucket(List<List<Item>>& buckets, const K& key)
    {
        return buckets[H()(key) % buckets.GetCount()];
    }

    unsigned int GetWantedBucketCount(unsigned int count) const
    {
        const double wanted = static_cast<float>(count) * m_loadMultiplier;
        return wanted >= UINT32_MAX ? UINT32_MAX : wanted >= 1 ? static_cast<unsigned int>(wanted) : 1;
    }

    List<List<Item>> m_buckets;
    unsigned int m_count = 0;
    float m_loadMultiplier;
};

} // namespace lumora
