#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/jni/Object.h>
#include <lumora/foundation/threading/Mutex.h>

#include <cstdint>

namespace lumora::jni {

/// The descriptor of one Java class. It can be made before there is a VM, and finds its class when the VM is set or at
/// first use; a class that cannot be found is fatal. Any thread may use it.
///
///     const jni::Class Toast("android/widget/Toast");
///     jni::Object<Toast> toast(javaToast);
///
/// A descriptor that is given by name or by element class is meant to be static. It keeps its class loaded for good,
/// so that nothing calls into a VM that is already gone when the process exits.
class ZANDEL_API Class : public Object<java::lang::Class> {
public:
    /// `name` is in slash form: "java/lang/String", "[B".
    explicit Class(const JavaString& name);
    /// The class of arrays of `elementClass`.
    explicit Class(const Class* elementClass);
    /// The run-time class of `object`.
    explicit Class(JNIEnv* env, jobject object);
    ~Class() override;
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    /// Null while there is no VM.
    jclass Get() const override;

    const JavaString& GetName() const;
    /// How a signature spells the class: "Ljava/lang/String;", "[B".
    JavaString GetTypeSignature() const;
    /// As in JNI, true for an empty handle.
    bool IsInstance(const ObjectBase& object) const;

    // The lookups answer null for a null `env`. A member that does not exist raises a Java exception.

    jmethodID GetMethodId(JNIEnv* env, const JavaString& name, const JavaString& signature) const;
    jmethodID GetStaticMethodId(JNIEnv* env, const JavaString& name, const JavaString& signature) const;
    jfieldID GetFieldId(JNIEnv* env, const JavaString& name, const JavaString& signature) const;
    jmethodID GetConstructorId(JNIEnv* env, const JavaString& signature) const;
    /// GetConstructorId through a cache.
    jmethodID LookUp(JNIEnv* env, const JavaString& signature) const;

    /// A `function<Sig>` that calls the static method; empty when there is no such method. Defined in Method.h.
    template <class Sig>
    auto GetStaticMethod(const JavaString& name) const;
    /// An `ObjectBase` on a new instance, made by the constructor `Sig`, whose result is void. Defined in Method.h.
    template <class Sig, class... Args>
    auto NewObject(const Args&... args) const;

private:
    enum class Origin : uint8_t { Name, ElementClass, Instance };

    struct Constructor {
        uint32_t signatureHash;
        jmethodID id;
    };

    jclass Resolve() const;
    ObjectBase FindByName(JNIEnv* env) const;
    ObjectBase FindArrayClass(JNIEnv* env) const;
    JavaString ComputeName() const;

    const Origin m_origin;
    mutable JavaString m_name;
    const Class* const m_arrayElementClass = nullptr;
    mutable Mutex m_mutex;
    mutable List<Constructor> m_constructors;
};

/// A handle whose members are looked up in the class that its object really has.
class ZANDEL_API DynamicObject : public ObjectBase {
public:
    explicit DynamicObject(jobject obj);

    const Class* GetClass() const override { return &m_class; }

private:
    Class m_class;
};

/// "java/lang/String" to "java.lang.String", and back.
ZANDEL_API JavaString JNINameToClassName(const JavaString& name);
ZANDEL_API JavaString ClassNameToJNIName(const JavaString& name);

/// What the object's `toString` answers.
ZANDEL_API JavaString GetToString(jobject obj);
/// The name of the object's run-time class, in slash form.
ZANDEL_API JavaString GetDynamicClassName(jobject obj);

} // namespace lumora::jni
