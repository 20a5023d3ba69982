#include <lumora/foundation/jni/Convert.h>

#include <lumora/foundation/jni/ExceptionHandler.h>
#include <lumora/foundation/jni/Field.h>
#include <lumora/foundation/jni/Method.h>

namespace lumora::jni {

jobject detail::NewLocalRef(const GlobalRef& wrapValue)
{
    jobject object = wrapValue.Get();
    JNIEnv* env = object ? VM::GetEnv() : nullptr;
    if (!env)
        return nullptr;
    return Checked(env, "env->NewLocalRef(wrapValue.Get())", [&] { return env->NewLocalRef(object); });
}

Object<java::lang::String> Convert<JavaString>::ToJni(const JavaString& value)
{
    JNIEnv* env = value.IsNull() ? nullptr : VM::GetEnv();
    if (!env)
        return {};

    const LocalFrame frame(env, 1);
    return JniType(Checked(env, "env->NewStringUTF(nativeValue.CStr())",
                           [&] { return env->NewStringUTF(TerminatedString<JavaEncoding>(value)); }));
}

JavaString Convert<JavaString>::ToNative(const JniType& value)
{
    JNIEnv* env = value.IsValid() ? VM::GetEnv() : nullptr;
    if (!env)
        return {};

    const auto text = static_cast<jstring>(value.Get());
    const jsize length =
        Checked(env, "env->GetStringUTFLength(jniValue)", [&] { return env->GetStringUTFLength(text); });
    const char* chars =
        Checked(env, "env->GetStringUTFChars(jniValue, NULL)", [&] { return env->GetStringUTFChars(text, nullptr); });
    if (!chars)
        return {};

    JavaString copy = JavaString::Copy(chars, length);
    Checked(env, "env->ReleaseStringUTFChars(jniValue, chars)", [&] { env->ReleaseStringUTFChars(text, chars); });
    return copy;
}

Object<java::lang::String> Convert<String>::ToJni(const String& value)
{
    return Convert<JavaString>::ToJni(JavaString(value));
}

String Convert<String>::ToNative(const JniType& value)
{
    return String(Convert<JavaString>::ToNative(value));
}

Object<java::lang::Boolean> Convert<Boxed<bool>>::ToJni(Boxed<bool> value)
{
    return java::lang::Boolean.GetStaticMethod<JniType(bool)>("valueOf").Invoke(value);
}

RectangleT<int> Convert<RectangleT<int>>::ToNative(const JniType& value)
{
    const auto read = [&](const char* name) { return value.GetField<int>(name).Get(); };
    return {read("left"), read("top"), read("right"), read("bottom")};
}

} // namespace lumora::jni
