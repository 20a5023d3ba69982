#pragma once

#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/core/Referenced.h>

#include <type_traits>
#include <utility>

namespace lumora {

/// A shared, deferred call whose arguments were captured when it was made (see `MakeMemberFunctor`).
template <class R>
class Functor : public Referenced {
public:
    /// Whether there is an object to call.
    virtual bool IsBound() const = 0;
    /// Without an object, calls nothing and answers a default-constructed result.
    virtual R Invoke() = 0;
};

namespace detail {

template <class R, class Holder, class Call>
class MemberFunctor final : public Functor<R> {
public:
    MemberFunctor(Holder object, Call call) : m_object(std::move(object)), m_call(std::move(call)) {}

    bool IsBound() const override { return static_cast<bool>(m_object); }
    R Invoke() override { return IsBound() ? m_call(*m_object) : R(); }

private:
    Holder m_object;
    Call m_call;
};

} // namespace detail

/// A functor that calls `member` on `object` (a pointer or a `Ref`) with copies of `args`.
/// Every `Ref` among them keeps its object alive until the functor is destroyed.
template <class Holder, class Method, class Class, class... Args>
auto MakeMemberFunctor(Holder object, Method Class::*member, Args... args)
{
    using Result = std::invoke_result_t<Method Class::*, decltype(*object), const Args&...>;
    auto call = [member, ... args = std::move(args)](auto& target) { return (target.*member)(args...); };
    using Bound = detail::MemberFunctor<Result, Holder, decltype(call)>;
    return Ref<Functor<Result>>(new Bound(std::move(object), std::move(call)));
}

} // namespace lumora
