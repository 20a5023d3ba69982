#pragma once

#include <lumora/foundation/core/Pointers.h>
#include <lumora/foundation/core/Relocatable.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

namespace lumora {

struct ReserveMode {
    enum Enum : int {
        Grow = 0,  ///< Room for at least the count, growing by half; never shrinks.
        Exact = 1, ///< Room for exactly the count.
    };
};

/// A growable array. It works with range-for and converts to std::span; copies are deep.
///
/// Nothing throws: what needs memory answers false without it. Indexes are not checked. Removals keep the storage, so
/// a list that is refilled every frame (RemoveAll, Add) stops allocating; Clear gives it back. An argument may be one
/// of the list's own elements. Not synchronised.
template <class T>
class List {
public:
    constexpr List() = default;
    List(std::initializer_list<T> values) { Assign(values.begin(), static_cast<unsigned int>(values.size())); }
    List(const List& other) { Assign(other.m_data, other.m_count); }
    List(List&& other) noexcept { Swap(other); }
    ~List() { Clear(); }

    List& operator=(const List& other)
    {
        Assign(other.m_data, other.m_count);
        return *this;
    }

    List& operator=(List&& other) noexcept
    {
        List(std::move(other)).Swap(*this);
        return *this;
    }

    [[gnu::always_inline]] unsigned int GetCount() const { return m_count; }
    unsigned int GetCapacity() const { return m_capacity; }
    [[gnu::always_inline]] bool IsEmpty() const { return m_count == 0; }
    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }
    [[gnu::always_inline]] T& operator[](size_t index) { return m_data[index]; }
    [[gnu::always_inline]] const T& operator[](size_t index) const { return m_data[index]; }
    T& GetLast() { return m_data[m_count - 1]; }
    const T& GetLast() const { return m_data[m_count - 1]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

    /// Sizes the storage, never below the count.
    bool Reserve(unsigned int count, ReserveMode::Enum mode = ReserveMode::Grow)
    {
        if (mode == ReserveMode::Grow)
            return count <= m_capacity || Reallocate(GetGrownCapacity(count));
        return count == m_capacity || Reallocate(count < m_count ? m_count : count);
    }

    /// Frees the storage of a list that holds no elements.
    void FreeMemory()
    {
        std::free(static_cast<void*>(m_data));
        m_data = nullptr;
        m_capacity = 0;
    }

    bool Add(const T& value) { return Emplace(value); }
    bool Add(T&& value) { return Emplace(std::move(value)); }

    /// Constructs an element at the end.
    template <class... Arguments>
    bool Emplace(Arguments&&... arguments)
    {
        if (m_count == m_capacity) [[unlikely]]
            return GrowAndAdd(T(std::forward<Arguments>(arguments)...));
        ::new (Slot(m_count)) T(std::forward<Arguments>(arguments)...);
        ++m_count;
        return true;
    }

    /// Puts a value in front of the element at `index`, which may be the count.
    bool Insert(unsigned int index, T value)
    {
        if (!ReserveOneMore())
            return false;
        Relocate(m_data + index + 1, m_data + index, m_count - index);
        ::new (Slot(index)) T(std::move(value));
        ++m_count;
        return true;
    }

    /// Replaces the elements by copies of `source`. The list is left empty on failure.
    bool Assign(const T* source, unsigned int count)
    {
        if (const size_t first = GetIndexAt(source); first < m_count) {
            Truncate(static_cast<unsigned int>(first) + count);
            RemoveAt(0, static_cast<unsigned int>(first));
            return true;
        }
        RemoveAll();
        if (!Reserve(count))
            return false;
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (count != 0)
                std::memcpy(Slot(0), source, count * sizeof(T));
        } else {
            for (unsigned int i = 0; i < count; ++i)
                ::new (Slot(i)) T(source[i]);
        }
        m_count = count;
        return true;
    }

    /// Cuts the list back, or fills it up with value-initialised elements.
    bool Resize(unsigned int count)
    {
        Truncate(count);
        if (!Reserve(count))
            return false;
        for (; m_count < count; ++m_count)
            ::new (Slot(m_count)) T();
        return true;
    }

    /// Cuts the list back, or fills it up with copies of `fill`.
    bool Resize(unsigned int count, T fill, ReserveMode::Enum mode = ReserveMode::Grow)
    {
        Truncate(count);
        if (!Reserve(count, mode))
            return false;
        for (; m_count < count; ++m_count)
            ::new (Slot(m_count)) T(fill);
        return true;
    }

    /// Removes `count` elements, closes the gap and answers the element that is now at `index`.
    T* RemoveAt(unsigned int index, unsigned int count = 1)
    {
        if (count != 0) {
            for (unsigned int i = 0; i < count; ++i)
                m_data[index + i].~T();
            m_count -= count;
            Relocate(m_data + index, m_data + index + count, m_count - index);
        }
        return m_data + index;
    }

    /// Removes one element and answers the one that followed it. A position at or past the end answers the end.
    T* Erase(const T* position)
    {
        const size_t index = GetIndexAt(position);
        return index < m_count ? RemoveAt(static_cast<unsigned int>(index)) : end();
    }

    /// Removes the first element that equals `value`; false when there is none.
    template <class U>
    bool Remove(const U& value)
    {
        const int index = IndexOf(value);
        if (index >= 0)
            RemoveAt(static_cast<unsigned int>(index));
        return index >= 0;
    }

    void RemoveLast(unsigned int count = 1) { Truncate(m_count - count); }
    /// Removes every element and keeps the storage.
    void RemoveAll() { Truncate(0); }

    /// Removes every element and frees the storage.
    void Clear()
    {
        if (m_data) {
            RemoveAll();
            FreeMemory();
        }
    }

    /// The index of the first element that equals `value`, or -1.
    template <class U>
    int IndexOf(const U& value) const
    {
        for (unsigned int i = 0; i < m_count; ++i) {
            if (m_data[i] == value)
                return static_cast<int>(i);
        }
        return -1;
    }

    template <class U>
    bool Contains(const U& value) const
    {
        return IndexOf(value) >= 0;
    }

    /// For elements that begin with a 32-bit key and ascend by it: an element with that key, or the end.
    T* BinarySearch(unsigned int key) const
    {
        T* base = m_data;
        for (unsigned int count = m_count; count > 0;) {
            T* middle = base + count / 2;
            unsigned int middleKey;
            std::memcpy(&middleKey, static_cast<const void*>(middle), sizeof(middleKey));
            if (middleKey == key)
                return middle;
            if (middleKey < key) {
                base = middle + 1;
                --count;
            }
            count /= 2;
        }
        return m_data + m_count;
    }

    void Swap(List& other) noexcept
    {
        other.m_data = std::exchange(m_data, other.m_data);
        other.m_count = std::exchange(m_count, other.m_count);
        other.m_capacity = std::exchange(m_capacity, other.m_capacity);
    }

    bool operator==(const List& other) const
    {
        if (m_count != other.m_count)
            return false;
        for (unsigned int i = 0; i < m_count; ++i) {
            if (!(m_data[i] == other.m_data[i]))
                return false;
        }
        return true;
    }

private:
    static constexpr unsigned int MinimumCapacity = 8;

    [[gnu::always_inline]] void* Slot(unsigned int index) { return m_data + index; }

    /// At least the count for a pointer that is not to one of the elements.
    size_t GetIndexAt(const T* position) const { return ByteDistance(m_data, position) / sizeof(T); }

    unsigned int GetGrownCapacity(unsigned int count) const
    {
        // Should the sum wrap, it is below the count and goes unused.
        const unsigned int grown = m_capacity + m_capacity / 2;
        const unsigned int capacity = grown > count ? grown : count;
        return capacity > MinimumCapacity ? capacity : MinimumCapacity;
    }

    bool ReserveOneMore() { return m_count != UINT32_MAX && Reserve(m_count + 1); }

    [[gnu::noinline]] bool GrowAndAdd(T&& value)
    {
        if (!ReserveOneMore())
            return false;
        ::new (Slot(m_count)) T(std::move(value));
        ++m_count;
        return true;
    }

    [[gnu::noinline]] bool Reallocate(unsigned int capacity)
    {
        if (capacity == 0) {
            FreeMemory();
            return true;
        }
        const size_t size = capacity * sizeof(T);
        T* data = static_cast<T*>(IsRelocatable<T> ? std::realloc(Slot(0), size) : std::malloc(size));
        if (!data)
            return false;
        if constexpr (!IsRelocatable<T>) {
            Relocate(data, m_data, m_count);
            FreeMemory();
        }
        m_data = data;
        m_capacity = capacity;
        return true;
    }

    /// Moves elements to slots that hold none, or that they themselves leave.
    static void Relocate(T* to, T* from, unsigned int count)
    {
        if constexpr (IsRelocatable<T>) {
            std::memmove(static_cast<void*>(to), static_cast<const void*>(from), count * sizeof(T));
        } else {
            const bool backwards = count != 0 && to == from + 1;
            for (unsigned int step = 0; step < count; ++step) {
                const unsigned int i = backwards ? count - 1 - step : step;
                ::new (static_cast<void*>(to + i)) T(std::move(from[i]));
                from[i].~T();
            }
        }
    }

    void Truncate(unsigned int count)
    {
        if constexpr (std::is_trivially_destructible_v<T>) {
            if (m_count > count)
                m_count = count;
        } else {
            while (m_count > count)
                m_data[--m_count].~T();
        }
    }

    T* m_data = nullptr;
    unsigned int m_count = 0;
    unsigned int m_capacity = 0;
};

template <class T>
inline constexpr bool IsRelocatable<List<T>> = true;

} // namespace lumora
