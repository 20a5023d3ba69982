/*
 * Turns a C++ function type into a JNI signature and calls Java methods and constructors through
 * it. GetMethod and GetStaticMethod look up a method id and wrap it with its target in a delegate,
 * while NewObject looks up a constructor and calls it straight away. All three kinds of call run
 * through Signature::Invoke, which converts the arguments and the result. A null method id yields
 * an empty delegate or an empty object.
 */
#pragma once

#include <lumora/foundation/core/Function.h>
#include <lumora/foundation/jni/Convert.h>
#include <lumora/foundation/jni/VM.h>

#include <initializer_list>

namespace lumora::jni {

namespace detail {

using ::lumora::detail::callable;

// These two exist for void, jboolean, jint and jobject.
template <class Raw>
ZANDEL_API Raw CallMethod(JNIEnv* env, jobject javaObject, jmethodID methodID, const jvalue* args);
template <class Raw>
ZANDEL_API Raw CallStaticMethod(JNIEnv* env, jobject javaClass, jmethodID methodID, const jvalue* args);
ZANDEL_API jobject CallConstructor(JNIEnv* env, jobject javaClass, jmethodID methodID, const jvalue* args);

ZANDEL_API JavaString BuildSignature(std::initializer_list<JavaString> arguments, const JavaString& result);

inline jvalue ToValue(jboolean value)
{
    return {.z = value};
}

inline jvalue ToValue(jint value)
{
    return {.i = value};
}

inline jvalue ToValue(jobject value)
{
    return {.l = value};
}

// Makes a new local reference that nothing here deletes by hand, so call it inside a LocalFrame,
// as Invoke does.
inline jvalue ToValue(const GlobalRef& value)
{
    return {.l = NewLocalRef(value)};
}

template <class Sig>
struct Signature;

template <class R, class... A>
struct Signature<R(A...)> {
    using Raw = RawType<R>;

    /// The JNI spelling, such as "(IZ)V". It is built once and outlives the static destructors.
    static const JavaString& Get()
    {
        static const JavaString& s_text = *new JavaString(
            BuildSignature({Convert<std::remove_cvref_t<A>>::GetTypeSignature()...}, Convert<R>::GetTypeSignature()));
        return s_text;
    }

    /// Converts the arguments, has `call` make the JNI call and converts its result, all in one local frame.
    template <class Result = R, class Call>
    static Result Invoke(Call call, jobject target, jmethodID id, const std::remove_cvref_t<A>&... args)
    {
        // A null target or id is settled before GetEnv is asked, so no thread gets attached for a
        // call that cannot be made.
        JNIEnv* env = target && id ? VM::GetEnv() : nullptr;
        if (!env)
            return Result();

        // Has to come before the arguments are converted and to last until the result has been,
        // because the local references of both die with it.
        const LocalFrame frame(env, 1);
        // The extra element keeps the array legal for a method without arguments. With two
        // arguments there are three elements, the last one zeroed.
        const jvalue values[sizeof...(A) + 1] = {ToValue(ToJni(args))...};
        if constexpr (std::is_void_v<Result>)
            call(env, target, id, values);
        else if constexpr (std::is_same_v<Result, ObjectBase>)
            return ObjectBase(call(env, target, id, values));
        else
            return FromRaw<Result>(call(env, target, id, values));
    }
};

} // namespace detail

/// The delegate target that calls an instance method of a Java object, which it keeps alive.
/// Made by ObjectBase::GetMethod.
template <class Sig>
class Method;

template <class R, class... A>
class Method<R(A...)> final : public detail::callable<R(A...)> {
public:
    Method(const GlobalRef& object, jmethodID id) : m_object(object), m_id(id) {}

    R Invoke(A... args) const override
    {
        using Signature = detail::Signature<R(A...)>;
        return Signature::Invoke(detail::CallMethod<typename Signature::Raw>, m_object.Get(), m_id, args...);
    }

    Method* Clone() const override { return new Method(m_object, m_id); }
    int GetType() const override { return CallableType::JavaMethod; }

    bool IsEqual(const detail::callable<R(A...)>& other) const override
    {
        const Method* same = other.template As<Method>();
        // GlobalRef compares the objects, so delegates on two distinct Java objects that `equals`
        // calls equal match too. Differing ids settle the answer without that comparison.
        return same && same->m_id == m_id && m_object == same->m_object;
    }

private:
    GlobalRef m_object;
    jmethodID m_id;
};

/// The delegate target that calls a static Java method. Made by Class::GetStaticMethod; the descriptor outlives it.
template <class Sig>
class StaticMethod;

template <class R, class... A>
class StaticMethod<R(A...)> final : public detail::callable<R(A...)> {
public:
    StaticMethod(jclass javaClass, jmethodID id) : m_class(javaClass), m_id(id) {}

    R Invoke(A... args) const override
    {
        using Signature = detail::Signature<R(A...)>;
        return Signature::Invoke(detail::CallStaticMethod<typename Signature::Raw>, m_class, m_id, args...);
    }

    StaticMethod* Clone() const override { return new StaticMethod(m_class, m_id); }
    int GetType() const override { return CallableType::JavaStaticMethod; }

    bool IsEqual(const detail::callable<R(A...)>& other) const override
    {
        const StaticMethod* same = other.template As<StaticMethod>();
        // Compares raw class handles without asking Java, so two different references to one class
        // would count as unequal.
        return same && same->m_id == m_id && same->m_class == m_class;
    }

private:
    jclass m_class;
    jmethodID m_id;
};

template <class Sig>
auto ObjectBase::GetMethod(const JavaString& name) const
{
    jmethodID id = IsValid() ? GetClass()->GetMethodId(VM::GetEnv(), name, detail::Signature<Sig>::Get()) : nullptr;
    // The delegate holds a reference of its own, so it still works after this handle has been
    // emptied or destroyed.
    return id ? function<Sig>(Method<Sig>(*this, id)) : function<Sig>();
}

template <class Sig>
auto Class::GetStaticMethod(const JavaString& name) const
{
    jmethodID id = GetStaticMethodId(VM::GetEnv(), name, detail::Signature<Sig>::Get());
    return id ? function<Sig>(StaticMethod<Sig>(Get(), id)) : function<Sig>();
}

// `Sig` has to return void, since JNI looks constructors up with a V result; Invoke is therefore
// told to return ObjectBase instead.
template <class Sig, class... Args>
auto Class::NewObject(const Args&... args) const
{
    using Signature = detail::Signature<Sig>;
    jmethodID id = LookUp(VM::GetEnv(), Signature::Get());
    return Signature::template Invoke<ObjectBase>(detail::CallConstructor, Get(), id, args...);
}

} // namespace lumora::jni
