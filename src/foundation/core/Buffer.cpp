/*
 * An array of character-sized elements that either owns a block from the C heap or is a view of
 * memory belonging to someone else; m_owned tells which. Resize turns a view into an owned copy,
 * Set makes a view, and Clear returns to the empty state, which counts as owned.
 */
#include <lumora/foundation/core/Buffer.h>

#include <lumora/foundation/core/Pointers.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace lumora {

template <class T>
Buffer_NoRef<T>::Buffer_NoRef(const Buffer_NoRef& other)
{
    Assign(other.m_data, other.m_count);
}

template <class T>
Buffer_NoRef<T>& Buffer_NoRef<T>::operator=(const Buffer_NoRef& other)
{
    // Assign refuses an empty source, so clearing is what makes a copy of an empty buffer empty.
    if (!Assign(other.m_data, other.m_count))
        Clear();
    return *this;
}

template <class T>
Buffer_NoRef<T>::~Buffer_NoRef()
{
    Clear();
}

template <class T>
bool Buffer_NoRef<T>::IsEqual(const Buffer_NoRef& other) const
{
    return m_count == other.m_count && (m_data == other.m_data || std::equal(begin(), end(), other.begin()));
}

template <class T>
bool Buffer_NoRef<T>::IsNotEqual(const Buffer_NoRef& other) const
{
    return !IsEqual(other);
}

template <class T>
void Buffer_NoRef<T>::Swap(Buffer_NoRef& other)
{
    std::swap(m_data, other.m_data);
    std::swap(m_count, other.m_count);
    std::swap(m_owned, other.m_owned);
}

template <class T>
bool Buffer_NoRef<T>::Resize(int count, ResizeMode::Enum mode, bool discard)
{
    // With GrowOnly a smaller request changes nothing: going from 10 to 4 leaves m_count at 10.
    if (m_owned && (count == m_count || (mode == ResizeMode::GrowOnly && count < m_count)))
        return true;
    if (count < 1) {
        const bool wasView = !m_owned;
        Clear();
        return count == 0 || wasView;
    }
    if (discard)
        Clear();

    // Borrowed memory must not reach realloc; passing null allocates a fresh block instead, and
    // the viewed elements are copied below.
    T* data = static_cast<T*>(std::realloc(m_owned ? m_data : nullptr, count * sizeof(T)));
    // A failed realloc leaves the old block allocated, so Clear frees it. The old content is lost.
    if (!data) {
        Clear();
        return false;
    }
    if (!m_owned)
        std::copy_n(m_data, std::min(count, m_count), data);
    m_data = data;
    m_count = count;
    m_owned = true;
    return true;
}

template <class T>
bool Buffer_NoRef<T>::Assign(const T* source, int count, ResizeMode::Enum mode)
{
    if (!source || count == 0)
        return false;

    // The buffer's own elements move to the front before shrinking can cut them off.
    if (m_owned && count > 0 && PointsInto(m_data, m_count * sizeof(T), source)) {
        std::memmove(m_data, source, count * sizeof(T));
        return Resize(count, mode);
    }
    // Resize reports success for a negative count on a view, so the count is tested too.
    if (!Resize(count, mode) || count < 0)
        return false;
    std::copy_n(source, count, m_data);
    return true;
}

template <class T>
void Buffer_NoRef<T>::Set(const T* source, int count)
{
    Clear();
    if (source && count > 0) {
        m_data = const_cast<T*>(source);
        m_count = count;
        m_owned = false;
    }
}

template <class T>
void Buffer_NoRef<T>::Clear()
{
    if (m_owned)
        std::free(m_data);
    m_data = nullptr;
    m_count = 0;
    m_owned = true;
}

// The template bodies live here, so only the element types listed can be linked elsewhere.
template class Buffer_NoRef<char>;
template class Buffer_NoRef<char16_t>;
template class Buffer_NoRef<unsigned char>;
template class Buffer_NoRef<unsigned short>;

} // namespace lumora
