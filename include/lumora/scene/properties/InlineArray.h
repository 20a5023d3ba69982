/*
 * Elements sit in a buffer inside the object until an `Add` finds it full; then they move to a
 * heap block, which doubles whenever it fills up. `m_data` points at whichever storage is in use,
 * so access needs no branch, but growth invalidates pointers and iterators.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace lumora::zandel::detail {

/// A growable array of plain values that holds its first `InlineCapacity` elements in itself.
template <class T, uint32_t InlineCapacity>
class InlineArray {
    static_assert(std::is_trivial_v<T>);

public:
    // Not defaulted, so that value-initialising the owner does not clear the storage.
    InlineArray() {}
    ~InlineArray() { FreeHeap(); }
    // A member-wise copy would point into the other array's inline buffer or free its heap block
    // twice.
    InlineArray(const InlineArray&) = delete;
    InlineArray& operator=(const InlineArray&) = delete;

    uint32_t GetCount() const { return m_count; }
    T& operator[](uint32_t index) { return m_data[index]; }
    const T& operator[](uint32_t index) const { return m_data[index]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

    // Taking `value` by copy lets a caller add an element of this same array, though growing may
    // free its storage. On false the array is unchanged.
    bool Add(T value)
    {
        if (m_count == m_capacity && !Grow())
            return false;
        m_data[m_count++] = value;
        return true;
    }

    void RemoveAt(uint32_t index)
    {
        // `index` must be below the count. Lowering the count first makes `m_count - index` the
        // number of elements behind the gap: of 5, removing index 1 moves 3.
        --m_count;
        std::memmove(m_data + index, m_data + index + 1, (m_count - index) * sizeof(T));
    }

    // Keeps the heap block for reuse.
    void Clear() { m_count = 0; }

private:
    [[gnu::noinline]] bool Grow()
    {
        T* grown = static_cast<T*>(std::malloc(2 * sizeof(T) * m_capacity));
        if (!grown)
            return false;

        std::memcpy(grown, m_data, m_count * sizeof(T));
        // Must run before `m_data` changes, since it frees what `m_data` points to.
        FreeHeap();
        m_data = grown;
        m_capacity *= 2;
        return true;
    }

    void FreeHeap()
    {
        if (m_data != m_inline)
            std::free(m_data);
    }

    T* m_data = m_inline;
    uint32_t m_count = 0;
    uint32_t m_capacity = InlineCapacity;
    T m_inline[InlineCapacity];
};

} // namespace lumora::zandel::detail
