#pragma once

#include <lumora/foundation/jni/Convert.h>
#include <lumora/foundation/jni/VM.h>

namespace lumora::jni {

namespace detail {
/// Exists for jboolean, jint and jobject.
template <class Raw>
ZANDEL_API Raw ReadField(JNIEnv* env, jobject javaObject, jfieldID fieldID);
} // namespace detail

/// One field of one Java object, which it keeps alive. Made by ObjectBase::GetField.
template <class T>
class Field {
public:
    Field() = default;
    Field(const GlobalRef& object, jfieldID id) : m_object(object), m_id(id) {}

    /// The field's present value; zero or empty when the object or the field is missing.
    T Get() const
    {
        JNIEnv* env = m_id && m_object.Get() ? VM::GetEnv() : nullptr;
        if (!env)
            return T();
        const LocalFrame frame(env, 1);
        return detail::FromRaw<T>(detail::ReadField<detail::RawType<T>>(env, m_object.Get(), m_id));
    }

    operator T() const { return Get(); }

private:
    GlobalRef m_object;
    jfieldID m_id = nullptr;
};

template <class T>
auto ObjectBase::GetField(const JavaString& name) const
{
    if (!IsValid())
        return Field<T>();
    return Field<T>(*this, GetClass()->GetFieldId(VM::GetEnv(), name, Convert<T>::GetTypeSignature()));
}

} // namespace lumora::jni
