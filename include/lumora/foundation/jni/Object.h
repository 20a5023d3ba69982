#pragma once

#include <lumora/foundation/jni/Forward.h>
#include <lumora/foundation/strings/String.h>

#include <jni.h>

namespace lumora::jni {

/// Owns one JNI global reference, and so may pass between threads. A copy costs a new reference; a move is free.
/// An empty handle never touches Java, so it needs no VM.
class ZANDEL_API GlobalRef {
public:
    GlobalRef() = default;
    /// Takes a reference of its own; `obj` stays the caller's.
    explicit GlobalRef(jobject obj) { Set(obj); }
    GlobalRef(const GlobalRef& other) { Set(other.Get()); }
    GlobalRef(GlobalRef&& other) noexcept : m_obj(other.m_obj) { other.m_obj = nullptr; }
    GlobalRef& operator=(const GlobalRef& other);
    GlobalRef& operator=(GlobalRef&& other) noexcept;
    virtual ~GlobalRef();

    virtual jobject Get() const { return m_obj; }
    void Set(jobject obj);

    /// True for the same Java object, and for two that Java's `equals` calls equal.
    bool operator==(const GlobalRef& other) const;

protected:
    /// Empties `handle` without deleting its reference.
    static void Disown(GlobalRef& handle) { handle.m_obj = nullptr; }

    mutable jobject m_obj = nullptr;
};

/// A handle on a Java object of any class.
class ZANDEL_API ObjectBase : public GlobalRef {
public:
    using GlobalRef::GlobalRef;

    /// The class in which members are looked up.
    virtual const Class* GetClass() const { return &java::lang::Object; }
    bool IsValid() const { return Get() != nullptr; }

    /// A `function<Sig>` that calls the instance method; empty when there is no such method. The lookup is slow, so
    /// keep the result for repeated calls. Defined in Method.h.
    template <class Sig>
    auto GetMethod(const JavaString& name) const;
    /// A `Field<T>` that reads the instance field. Defined in Field.h.
    template <class T>
    auto GetField(const JavaString& name) const;

protected:
    /// Empties the handle unless its object is an instance of `type`.
    void KeepOnlyInstanceOf(const Class& type);
};

/// A handle on an instance of the Java class that the descriptor T names. Given an object of another class it is
/// empty, without an error.
///
///     const jni::Object<jni::android::graphics::Bitmap> bitmap(javaBitmap);
///     const bool hasAlpha = bitmap.GetMethod<bool()>("hasAlpha").Invoke();
template <const Class& T>
class ZANDEL_API Object : public ObjectBase {
public:
    Object() = default;
    explicit Object(jobject obj) : ObjectBase(obj) { KeepOnlyInstanceOf(T); }
    explicit Object(const GlobalRef& other) : Object(other.Get()) {}

    const Class* GetClass() const override { return &T; }
};

/// Owns one JNI weak global reference.
class ZANDEL_API WeakRefBase {
public:
    WeakRefBase() = default;
    WeakRefBase(const WeakRefBase&) = delete;
    WeakRefBase& operator=(const WeakRefBase&) = delete;
    virtual ~WeakRefBase();

    /// Refers to `obj` from now on; null empties the handle.
    void Reset(JNIEnv* env, jobject obj);

protected:
    jweak m_weakRef = nullptr;
};

/// A handle that does not keep its Java object alive. T is an `Object<...>`.
template <class T>
class ZANDEL_API WeakRef : public WeakRefBase {
public:
    /// A strong handle; empty once the object has been collected.
    T Lock() const { return T(m_weakRef); }
};

} // namespace lumora::jni
