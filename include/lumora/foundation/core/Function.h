#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace lumora {

template <class T>
class Ref;

/// What `callable::GetType` answers.
struct CallableType {
    enum Enum : int {
        None = -1,
        FreeFunction = 0,
        MemberFunction = 1,
        Event = 2,
        JavaMethod = 3,
        JavaStaticMethod = 4
    };
};

namespace detail {

/// Room for an object pointer and a member-function pointer behind a virtual table.
struct callable_storage {
    alignas(void*) std::byte bytes[4 * sizeof(void*)];
};

template <class FunctionPointer>
class signature;

template <class R, class... A>
class signature<R (*)(A...)> {
public:
    constexpr virtual ~signature() {}
    virtual R Invoke(A... args) const = 0;
};

/// Something that can be called with the signature `Sig`, copied, and compared with its like.
template <class Sig>
class callable : public signature<Sig*> {
public:
    /// A copy on the heap, which the caller owns.
    virtual callable* Clone() const = 0;
    /// A `CallableType`. Many classes share one code: `As` tells them apart.
    virtual int GetType() const = 0;
    /// Whether `other` designates the same target.
    virtual bool IsEqual(const callable& other) const = 0;

    /// What a call ends up in: this object, unless it only wraps another. Null for an empty wrapper.
    virtual const callable* GetTarget() const { return this; }
    /// As `Clone`, but a small callable that owns nothing builds its copy in `storage`, where no destructor will run.
    virtual callable* CloneInto(callable_storage&) const { return Clone(); }

    /// The target, when it is of exactly the class `Concrete`; otherwise null.
    template <class Concrete>
    const Concrete* As() const
    {
        const callable* target = GetTarget();
        return target && typeid(*target) == typeid(Concrete) ? static_cast<const Concrete*>(target) : nullptr;
    }
};

/// Only for deducing the signature of a class derived from `callable`.
template <class Sig>
Sig* signature_of(const callable<Sig>*);

template <class Base>
using signature_pointer = decltype(signature_of(static_cast<const Base*>(nullptr)));

/// Calls a member function of an object. `Holder` is a plain pointer, or a `Ref` that keeps the object alive.
template <class Base, class Holder, class Member, class = signature_pointer<Base>>
class member_function;

template <class Base, class Holder, class Member, class R, class... A>
class member_function<Base, Holder, Member, R (*)(A...)> final : public Base {
public:
    member_function(Holder object, Member member) : m_object(std::move(object)), m_member(member) {}

    R Invoke(A... args) const override { return static_cast<R>(((*m_object).*m_member)(static_cast<A&&>(args)...)); }
    Base* Clone() const override { return new member_function(m_object, m_member); }
    int GetType() const override { return CallableType::MemberFunction; }

    bool IsEqual(const callable<R(A...)>& other) const override
    {
        const auto* same = other.template As<member_function>();
        return same && same->m_object == m_object && same->m_member == m_member;
    }

    Base* CloneInto(callable_storage& storage) const override
    {
        if constexpr (std::is_pointer_v<Holder> && sizeof(member_function) <= sizeof(storage))
            return new (&storage) member_function(m_object, m_member);
        else
            return Clone();
    }

private:
    Holder m_object;
    Member m_member;
};

/// Calls a plain function.
template <class Base, class = signature_pointer<Base>>
class free_function;

template <class Base, class R, class... A>
class free_function<Base, R (*)(A...)> final : public Base {
public:
    explicit free_function(R (*target)(A...)) : m_function(target) {}

    R Invoke(A... args) const override { return m_function(static_cast<A&&>(args)...); }
    Base* Clone() const override { return new free_function(m_function); }
    Base* CloneInto(callable_storage& storage) const override { return new (&storage) free_function(m_function); }
    int GetType() const override { return CallableType::FreeFunction; }

    bool IsEqual(const callable<R(A...)>& other) const override
    {
        const auto* same = other.template As<free_function>();
        return same && same->m_function == m_function;
    }

private:
    R (*m_function)(A...);
};

/// The pointer through which a member of `Class` is called. It depends on the member alone, so a pair compares
/// equal to itself whichever kind of pointer named the object.
template <class Class, class Method, class... A>
using object_pointer =
    std::conditional_t<std::is_invocable_v<Method Class::*, const Class*, A...>, const Class*, Class*>;

} // namespace detail

/// A delegate: owns one call target, or none. Copies are independent of each other.
///
///     function<void(const bool&)> callback(this, &Timeline::OnVisibleChanged);
///     callback(true);
///
/// A plain function, or a member function with an object pointer, is held without allocating. The object is not
/// kept alive unless it is given as a `Ref`. For one thread at a time. `Tag` only tells types apart.
template <class Sig, bool Tag = false, class Base = detail::callable<Sig>>
class function;

template <class R, class... A, bool Tag, class Base>
class function<R(A...), Tag, Base> final : public Base {
public:
    using callable = detail::callable<R(A...)>;

    function() {}
    function(std::nullptr_t) {}

    /// From a plain function, or a lambda that captures nothing.
    template <class Function>
    requires std::is_convertible_v<Function, R (*)(A...)> function(Function target)
    {
        if (R(*pointer)(A...) = target)
            m_callable = new (&m_storage) detail::free_function<callable>(pointer);
    }

    template <class T, class Method, class Class>
    function(T* object, Method Class::*member)
    {
        using Target = detail::member_function<callable, detail::object_pointer<Class, Method, A...>, Method Class::*>;
        static_assert(sizeof(Target) <= sizeof(m_storage));
        m_callable = new (&m_storage) Target(object, member);
    }

    template <class T, class Method, class Class>
    function(const Ref<T>& object, Method Class::*member)
        : m_callable(new detail::member_function<callable, Ref<T>, Method Class::*>(object, member))
    {
    }

    /// Holds a copy of any other callable.
    function(const callable& target) { CopyFrom(target); }
    /// Takes over a callable that was made with `new`; null gives an empty delegate.
    explicit function(callable* adopted) : m_callable(adopted) {}

    function(const function& other) : Base() { CopyFrom(other); }
    function(function&& other) noexcept { TakeFrom(other); }
    ~function() override { Clear(); }

    function& operator=(function other) noexcept
    {
        Clear();
        TakeFrom(other);
        return *this;
    }

    /// An empty delegate calls nothing and answers a default-constructed result.
    R Invoke(A... args) const override { return m_callable ? m_callable->Invoke(static_cast<A&&>(args)...) : R(); }
    R operator()(A... args) const { return Invoke(static_cast<A&&>(args)...); }

    bool IsEmpty() const { return !m_callable; }
    explicit operator bool() const { return m_callable; }

    void Clear()
    {
        const bool isInline = IsInline();
        callable* held = std::exchange(m_callable, nullptr);
        if (!isInline)
            delete held;
    }

    function* Clone() const override { return new function(*this); }
    int GetType() const override { return m_callable ? m_callable->GetType() : CallableType::None; }
    bool IsEqual(const callable& other) const override { return m_callable && m_callable->IsEqual(other); }
    const callable* GetTarget() const override { return m_callable ? m_callable->GetTarget() : nullptr; }

private:
    bool IsInline() const { return static_cast<const void*>(m_callable) == &m_storage; }

    void CopyFrom(const callable& other)
    {
        if (const callable* target = other.GetTarget())
            m_callable = target->CloneInto(m_storage);
    }

    void TakeFrom(function& other)
    {
        if (other.IsInline()) {
            m_callable = other.m_callable->CloneInto(m_storage);
            other.Clear();
        } else {
            m_callable = std::exchange(other.m_callable, nullptr);
        }
    }

    callable* m_callable = nullptr;
    detail::callable_storage m_storage;
};

} // namespace lumora
