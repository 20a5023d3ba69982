#include <lumora/foundation/jni/Class.h>

#include <lumora/foundation/core/NameHash.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/jni/ExceptionHandler.h>
#include <lumora/foundation/jni/Method.h>

// No Java code runs while a descriptor's mutex is held: it could come back into the engine, or end the process.

namespace lumora::jni {

namespace {

using JavaCString = TerminatedString<JavaEncoding>;

template <class Id>
Id GetMemberId(JNIEnv* env, Id (JNIEnv::*lookUp)(jclass, const char*, const char*), const CallSite& site,
               const Class& type, const JavaString& name, const JavaString& signature)
{
    jclass javaClass = env ? type.Get() : nullptr;
    if (!javaClass)
        return nullptr;
    return Checked(env, site, [&] { return (env->*lookUp)(javaClass, JavaCString(name), JavaCString(signature)); });
}

Object<java::lang::Class> LoadWithSystemClassLoader(const JavaString& name)
{
    VM::ResetClassLoader();
    const auto loader =
        java::lang::ClassLoader.GetStaticMethod<Object<java::lang::ClassLoader>()>("getSystemClassLoader").Invoke();
    return loader.GetMethod<Object<java::lang::Class>(JavaString, bool)>("loadClass")
        .Invoke(JNINameToClassName(name), true);
}

} // namespace

Class::Class(const JavaString& name) : m_origin(Origin::Name), m_name(name)
{
    VM::RegisterClass(this);
}

Class::Class(const Class* elementClass) : m_origin(Origin::ElementClass), m_arrayElementClass(elementClass)
{
    VM::RegisterClass(this);
}

// Resolved from the start, so the VM has no need to know of it.
Class::Class(JNIEnv* env, jobject object) : m_origin(Origin::Instance)
{
    if (!env || !object)
        return;
    const LocalFrame frame(env, 1);
    Set(Checked(env, "env->GetObjectClass(Get())", [&] { return env->GetObjectClass(object); }));
}

Class::~Class()
{
    if (m_origin != Origin::Instance) {
        VM::UnregisterClass(this);
        Disown(*this);
    }
}

jclass Class::Get() const
{
    jobject resolved = std::atomic_ref(m_obj).load(std::memory_order_acquire);
    return resolved || m_origin == Origin::Instance ? static_cast<jclass>(resolved) : Resolve();
}

jclass Class::Resolve() const
{
    JNIEnv* env = VM::GetEnv();
    if (!env)
        return nullptr;

    const LocalFrame frame(env, 2);
    ObjectBase found = m_arrayElementClass ? FindArrayClass(env) : FindByName(env);
    if (!found.IsValid())
        FatalError(JavaString::Format("Could not resolve class %s", GetName()));

    // Of two threads that get here together, the second drops its reference again.
    jobject resolved = nullptr;
    if (std::atomic_ref(m_obj).compare_exchange_strong(resolved, found.Get())) {
        resolved = found.Get();
        Disown(found);
    }
    return static_cast<jclass>(resolved);
}

ObjectBase Class::FindByName(JNIEnv* env) const
{
    if (jclass found =
            Checked(env, "env->FindClass(m_name.CStr())", [&] { return env->FindClass(JavaCString(m_name)); }))
        return ObjectBase(found);

    DebugTrace(TraceLevel::Warning, "Class::Get() - FindClass(%s) failed, trying java ClassLoader\n", m_name);
    return LoadWithSystemClassLoader(m_name);
}

ObjectBase Class::FindArrayClass(JNIEnv* env) const
{
    jclass element = m_arrayElementClass->Get();
    jobject array = Checked(env, "env->NewObjectArray(1, m_arrayElementClass->Get(), NULL)",
                            [&] { return env->NewObjectArray(1, element, nullptr); });
    if (!array)
        return {};

    jclass found = Checked(env, "env->GetObjectClass(array)", [&] { return env->GetObjectClass(array); });
    Checked(env, "env->DeleteLocalRef(array)", [&] { env->DeleteLocalRef(array); });
    return ObjectBase(found);
}

const JavaString& Class::GetName() const
{
    if (m_origin == Origin::Name)
        return m_name;
    if (const ScopedLock lock(m_mutex); !m_name.IsEmpty())
        return m_name;

    const JavaString name = ComputeName();
    const ScopedLock lock(m_mutex);
    if (m_name.IsEmpty() && !name.IsEmpty())
        m_name = name;
    return m_name;
}

JavaString Class::ComputeName() const
{
    if (m_arrayElementClass)
        return "[" + m_arrayElementClass->GetTypeSignature();
    return ClassNameToJNIName(GetMethod<JavaString()>("getName").Invoke());
}

JavaString Class::GetTypeSignature() const
{
    const JavaString& name = GetName();
    return name.StartsWith("[") ? name : "L" + name + ";";
}

bool Class::IsInstance(const ObjectBase& object) const
{
    JNIEnv* env = VM::GetEnv();
    jclass javaClass = Get();
    if (!env || !javaClass)
        return false;
    jobject javaObject = object.Get();
    return Checked(env, "env->IsInstanceOf(object.Get(), Get())",
                   [&] { return env->IsInstanceOf(javaObject, javaClass); });
}

jmethodID Class::GetMethodId(JNIEnv* env, const JavaString& name, const JavaString& signature) const
{
    return GetMemberId(env, &JNIEnv::GetMethodID, "env->GetMethodID(Get(), name.CStr(), signature.CStr())", *this, name,
                       signature);
}

jmethodID Class::GetStaticMethodId(JNIEnv* env, const JavaString& name, const JavaString& signature) const
{
    return GetMemberId(env, &JNIEnv::GetStaticMethodID, "env->GetStaticMethodID(Get(), name.CStr(), signature.CStr())",
                       *this, name, signature);
}

jfieldID Class::GetFieldId(JNIEnv* env, const JavaString& name, const JavaString& signature) const
{
    return GetMemberId(env, &JNIEnv::GetFieldID, "env->GetFieldID(Get(), name.CStr(), signature.CStr())", *this, name,
                       signature);
}

jmethodID Class::GetConstructorId(JNIEnv* env, const JavaString& signature) const
{
    return GetMethodId(env, "<init>", signature);
}

jmethodID Class::LookUp(JNIEnv* env, const JavaString& signature) const
{
    const uint32_t hash = ClassNameHash(JavaCString(signature));
    const auto findCached = [&]() -> jmethodID {
        for (const Constructor& constructor : m_constructors) {
            if (constructor.signatureHash == hash)
                return constructor.id;
        }
        return nullptr;
    };

    if (const ScopedLock lock(m_mutex); jmethodID cached = findCached())
        return cached;

    jmethodID id = GetConstructorId(env, signature);
    const ScopedLock lock(m_mutex);
    if (id && !findCached())
        m_constructors.Add({hash, id});
    return id;
}

DynamicObject::DynamicObject(jobject obj) : ObjectBase(obj), m_class(VM::GetEnv(), m_obj) {}

JavaString JNINameToClassName(const JavaString& name)
{
    return name.Replace("/", ".");
}

JavaString ClassNameToJNIName(const JavaString& name)
{
    return name.Replace(".", "/");
}

JavaString GetToString(jobject obj)
{
    return ObjectBase(obj).GetMethod<JavaString()>("toString").Invoke();
}

JavaString GetDynamicClassName(jobject obj)
{
    return DynamicObject(obj).GetClass()->GetName();
}

} // namespace lumora::jni
