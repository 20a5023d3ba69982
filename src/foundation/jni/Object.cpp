#include <lumora/foundation/jni/Object.h>

#include <lumora/foundation/jni/ExceptionHandler.h>
#include <lumora/foundation/jni/Method.h>

namespace lumora::jni {

GlobalRef::~GlobalRef()
{
    Set(nullptr);
}

GlobalRef& GlobalRef::operator=(const GlobalRef& other)
{
    Set(other.Get());
    return *this;
}

GlobalRef& GlobalRef::operator=(GlobalRef&& other) noexcept
{
    jobject taken = std::exchange(other.m_obj, nullptr);
    Set(nullptr);
    m_obj = taken;
    return *this;
}

void GlobalRef::Set(jobject obj)
{
    JNIEnv* env = obj != m_obj ? VM::GetEnv() : nullptr;
    if (!env)
        return;

    jobject taken = obj ? Checked(env, "env->NewGlobalRef(obj)", [&] { return env->NewGlobalRef(obj); }) : nullptr;
    if (m_obj)
        Checked(env, "env->DeleteGlobalRef(m_obj)", [&] { env->DeleteGlobalRef(m_obj); });
    m_obj = taken;
}

bool GlobalRef::operator==(const GlobalRef& other) const
{
    jobject mine = Get();
    jobject theirs = other.Get();
    if (mine == theirs)
        return true;

    JNIEnv* env = mine && theirs ? VM::GetEnv() : nullptr;
    if (!env)
        return false;
    if (Checked(env, "env->IsSameObject(Get(), other.Get())", [&] { return env->IsSameObject(mine, theirs); }))
        return true;

    using JavaObject = Object<java::lang::Object>;
    return ObjectBase(mine).GetMethod<bool(JavaObject)>("equals").Invoke(JavaObject(theirs));
}

void ObjectBase::KeepOnlyInstanceOf(const Class& type)
{
    if (m_obj && !type.IsInstance(*this))
        Set(nullptr);
}

WeakRefBase::~WeakRefBase()
{
    if (m_weakRef)
        Reset(VM::GetEnv(), nullptr);
}

void WeakRefBase::Reset(JNIEnv* env, jobject obj)
{
    if (!env)
        return;

    jweak taken =
        obj ? Checked(env, "env->NewWeakGlobalRef(obj)", [&] { return env->NewWeakGlobalRef(obj); }) : nullptr;
    if (m_weakRef)
        Checked(env, "env->DeleteWeakGlobalRef(m_weakRef)", [&] { env->DeleteWeakGlobalRef(m_weakRef); });
    m_weakRef = taken;
}

} // namespace lumora::jni
