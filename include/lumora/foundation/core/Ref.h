#pragma once

#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/core/Relocatable.h>

#include <cstddef>
#include <utility>

namespace lumora {

/// A counted pointer to a Referenced (or NonVirtualReferenced) object. A copy costs one atomic increment, a move none.
///
/// T may be declared forward where the Ref is only named or read. A class with such a member defines its
/// constructors and destructor where T is complete.
template <class T>
class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}

    /// With `addRef` false, adopts a reference that the caller already holds.
    constexpr Ref(T* object, bool addRef = true) : m_object(object)
    {
        if (object && addRef)
            object->AddRef();
    }

    constexpr Ref(const Ref& other) : Ref(other.m_object) {}
    constexpr Ref(Ref&& other) noexcept : m_object(other.Detach()) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& other)
    noexcept : m_object(other.Detach()) {}

    constexpr ~Ref()
    {
        if (m_object)
            m_object->Release();
    }

    /// Takes the new reference before it drops the old, so `object` may be kept alive by the old object alone.
    Ref& operator=(T* object)
    {
        if (object != m_object)
            Ref(object).Swap(*this);
        return *this;
    }

    Ref& operator=(const Ref& other) { return *this = other.m_object; }

    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).Swap(*this);
        return *this;
    }

    [[gnu::always_inline]] constexpr T* Get() const { return m_object; }
    [[gnu::always_inline]] constexpr T* operator->() const { return m_object; }
    [[gnu::always_inline]] constexpr T& operator*() const { return *m_object; }
    [[gnu::always_inline]] constexpr explicit operator bool() const { return m_object != nullptr; }

    void Reset() { Ref().Swap(*this); }
    /// Empties the Ref and hands its reference to the caller.
    [[nodiscard]] constexpr T* Detach() { return std::exchange(m_object, nullptr); }
    void Swap(Ref& other) noexcept { other.m_object = std::exchange(m_object, other.m_object); }

    template <class U>
    bool operator==(const Ref<U>& other) const
    {
        return m_object == other.Get();
    }
    bool operator==(const T* object) const { return m_object == object; }

private:
    T* m_object = nullptr;
};

template <class T>
inline constexpr bool IsRelocatable<Ref<T>> = true;

template <class T, class... Arguments>
Ref<T> MakeRef(Arguments&&... arguments)
{
    return Ref<T>(new T(std::forward<Arguments>(arguments)...));
}

/// The unchecked down-cast; zandel_cast is the checked one.
template <class T, class U>
Ref<T> static_pointer_cast(const Ref<U>& ref)
{
    return Ref<T>(static_cast<T*>(ref.Get()));
}

} // namespace lumora
