#pragma once

#include <lumora/foundation/jni/Boxed.h>
#include <lumora/foundation/jni/Class.h>
#include <lumora/foundation/math/Rectangle.h>

#include <type_traits>

namespace lumora::jni {

/// How the native type T crosses the bridge. Specialise it to pass a type of your own, with:
///   JniType              jboolean, jint, jobject (a local reference) or an `Object<...>`
///   GetTypeSignature()   how a signature spells it
///   ToJni(value)         for an argument
///   ToNative(jniValue)   for a result or a field
template <class T>
struct Convert;

template <class T>
auto ToJni(const T& value)
{
    return Convert<T>::ToJni(value);
}

template <class T>
T ToNative(const typename Convert<T>::JniType& value)
{
    return Convert<T>::ToNative(value);
}

namespace detail {

ZANDEL_API jobject NewLocalRef(const GlobalRef& wrapValue);

template <class Handle>
struct ConvertHandle {
    using JniType = jobject;
    static JavaString GetTypeSignature() { return Handle().GetClass()->GetTypeSignature(); }
    static jobject ToJni(const Handle& value) { return NewLocalRef(value); }
    static Handle ToNative(jobject value) { return Handle(value); }
};

/// The type in which JNI itself hands over a T.
template <class T, class JniType = typename Convert<T>::JniType>
using RawType = std::conditional_t<std::is_class_v<JniType>, jobject, JniType>;

template <class T>
T FromRaw(RawType<T> value)
{
    return Convert<T>::ToNative(typename Convert<T>::JniType(value));
}

} // namespace detail

template <>
struct Convert<void> {
    using JniType = void;
    static JavaString GetTypeSignature() { return "V"; }
};

template <>
struct Convert<bool> {
    using JniType = jboolean;
    static JavaString GetTypeSignature() { return "Z"; }
    static jboolean ToJni(bool value) { return value; }
    static bool ToNative(jboolean value) { return value != JNI_FALSE; }
};

template <>
struct Convert<int> {
    using JniType = jint;
    static JavaString GetTypeSignature() { return "I"; }
    static jint ToJni(int value) { return value; }
    static int ToNative(jint value) { return value; }
};

template <const Class& T>
struct Convert<Object<T>> : detail::ConvertHandle<Object<T>> {
};

/// A string without storage is Java's null; an empty one is "".
template <>
struct ZANDEL_API Convert<JavaString> {
    using JniType = Object<java::lang::String>;
    static JavaString GetTypeSignature() { return "Ljava/lang/String;"; }
    static JniType ToJni(const JavaString& value);
    static JavaString ToNative(const JniType& value);
};

template <>
struct ZANDEL_API Convert<String> {
    using JniType = Object<java::lang::String>;
    static JavaString GetTypeSignature() { return "Ljava/lang/String;"; }
    static JniType ToJni(const String& value);
    static String ToNative(const JniType& value);
};

template <>
struct ZANDEL_API Convert<Boxed<bool>> {
    using JniType = Object<java::lang::Boolean>;
    static JavaString GetTypeSignature() { return "Ljava/lang/Boolean;"; }
    static JniType ToJni(Boxed<bool> value);
};

template <>
struct ZANDEL_API Convert<RectangleT<int>> {
    using JniType = Object<android::graphics::Rect>;
    static JavaString GetTypeSignature() { return "Landroid/graphics/Rect;"; }
    static RectangleT<int> ToNative(const JniType& value);
};

} // namespace lumora::jni
