#pragma once

#include <lumora/foundation/core/Relocatable.h>

#include <cstddef>
#include <utility>

namespace lumora {

/// The sole owner of an object made with `new`, or, as ScopedPointer<T[]>, of an array made with `new[]`.
template <class T>
class ScopedPointer {
public:
    using Element = std::remove_extent_t<T>;

    constexpr ScopedPointer() = default;
    constexpr ScopedPointer(std::nullptr_t) {}
    explicit ScopedPointer(Element* object) : m_object(object) {}
    ScopedPointer(ScopedPointer&& other) noexcept : m_object(other.Detach()) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> ScopedPointer(ScopedPointer<U>&& other)
    noexcept : m_object(other.Detach()) {}

    ~ScopedPointer() { Reset(); }

    ScopedPointer& operator=(ScopedPointer&& other) noexcept
    {
        Reset(other.Detach());
        return *this;
    }

    Element* Get() const { return m_object; }
    Element* operator->() const { return m_object; }
    Element& operator*() const { return *m_object; }
    Element& operator[](size_t index) const requires std::is_array_v<T> { return m_object[index]; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const Element* object) const { return m_object == object; }

    /// Deletes what it holds and takes `object` instead.
    void Reset(Element* object = nullptr)
    {
        static_assert(sizeof(Element) > 0, "the type must be complete where it is deleted");
        Element* old = std::exchange(m_object, object);
        if constexpr (std::is_array_v<T>)
            delete[] old;
        else
            delete old;
    }

    /// Empties the pointer and hands the object to the caller.
    [[nodiscard]] Element* Detach() { return std::exchange(m_object, nullptr); }

private:
    Element* m_object = nullptr;
};

template <class T>
inline constexpr bool IsRelocatable<ScopedPointer<T>> = true;

template <class T, class... Arguments>
ScopedPointer<T> MakeScoped(Arguments&&... arguments)
{
    return ScopedPointer<T>(new T(std::forward<Arguments>(arguments)...));
}

} // namespace lumora
