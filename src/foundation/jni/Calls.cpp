#include <lumora/foundation/jni/Array.h>
#include <lumora/foundation/jni/ExceptionHandler.h>
#include <lumora/foundation/jni/Field.h>
#include <lumora/foundation/jni/Method.h>

namespace lumora::jni {

namespace detail {

namespace {

/// The JNI functions for one type of result, and how a report of an exception names their calls.
template <class Raw>
struct Functions;

struct PrimitiveTexts {
    static constexpr char CallText[] = "(env->*FCallMethodV)(javaObject, methodID, args)";
    static constexpr char CallStaticText[] = "(env->*FCallStaticMethodV)(javaClass, methodID, args)";
    static constexpr char GetFieldText[] = "(env->*FGetField)(javaObject, fieldID)";
};

template <>
struct Functions<void> {
    static constexpr auto Call = &JNIEnv::CallVoidMethodA;
    static constexpr auto CallStatic = &JNIEnv::CallStaticVoidMethodA;
    static constexpr char CallText[] = "env->CallVoidMethodV(javaObject, methodID, args)";
    static constexpr char CallStaticText[] = "env->CallStaticVoidMethodV(javaClass, methodID, args)";
};

template <>
struct Functions<jboolean> : PrimitiveTexts {
    static constexpr auto Call = &JNIEnv::CallBooleanMethodA;
    static constexpr auto CallStatic = &JNIEnv::CallStaticBooleanMethodA;
    static constexpr auto GetField = &JNIEnv::GetBooleanField;
};

template <>
struct Functions<jint> : PrimitiveTexts {
    static constexpr auto Call = &JNIEnv::CallIntMethodA;
    static constexpr auto CallStatic = &JNIEnv::CallStaticIntMethodA;
    static constexpr auto GetField = &JNIEnv::GetIntField;
};

template <>
struct Functions<jobject> {
    static constexpr auto Call = &JNIEnv::CallObjectMethodA;
    static constexpr auto CallStatic = &JNIEnv::CallStaticObjectMethodA;
    static constexpr auto GetField = &JNIEnv::GetObjectField;
    static constexpr char CallText[] = "env->CallObjectMethodV(javaObject, methodID, args)";
    static constexpr char CallStaticText[] = "env->CallStaticObjectMethodV(javaClass, methodID, args)";
    static constexpr char GetFieldText[] = "env->GetObjectField(javaObject, fieldID)";
};

} // namespace

template <class Raw>
Raw CallMethod(JNIEnv* env, jobject javaObject, jmethodID methodID, const jvalue* args)
{
    using F = Functions<Raw>;
    return Checked(env, F::CallText, [&] { return (env->*F::Call)(javaObject, methodID, args); });
}

template <class Raw>
Raw CallStaticMethod(JNIEnv* env, jobject javaClass, jmethodID methodID, const jvalue* args)
{
    using F = Functions<Raw>;
    return Checked(env, F::CallStaticText,
                   [&] { return (env->*F::CallStatic)(static_cast<jclass>(javaClass), methodID, args); });
}

template <class Raw>
Raw ReadField(JNIEnv* env, jobject javaObject, jfieldID fieldID)
{
    using F = Functions<Raw>;
    return Checked(env, F::GetFieldText, [&] { return (env->*F::GetField)(javaObject, fieldID); });
}

template ZANDEL_API void CallMethod<void>(JNIEnv*, jobject, jmethodID, const jvalue*);
template ZANDEL_API jboolean CallMethod<jboolean>(JNIEnv*, jobject, jmethodID, const jvalue*);
template ZANDEL_API jint CallMethod<jint>(JNIEnv*, jobject, jmethodID, const jvalue*);
template ZANDEL_API jobject CallMethod<jobject>(JNIEnv*, jobject, jmethodID, const jvalue*);
template ZANDEL_API void CallStaticMethod<void>(JNIEnv*, jobject, jmethodID, const jvalue*);
template ZANDEL_API jboolean CallStaticMethod<jboolean>(JNIEnv*, jobject, jmethodID, const jvalue*);
template ZANDEL_API jint CallStaticMethod<jint>(JNIEnv*, jobject, jmethodID, const jvalue*);
template ZANDEL_API jobject CallStaticMethod<jobject>(JNIEnv*, jobject, jmethodID, const jvalue*);
template ZANDEL_API jboolean ReadField<jboolean>(JNIEnv*, jobject, jfieldID);
template ZANDEL_API jint ReadField<jint>(JNIEnv*, jobject, jfieldID);
template ZANDEL_API jobject ReadField<jobject>(JNIEnv*, jobject, jfieldID);

jobject CallConstructor(JNIEnv* env, jobject javaClass, jmethodID methodID, const jvalue* args)
{
    return Checked(env, "env->NewObject(Get(), LookUp(env, signature) , ToJni(p1) )",
                   [&] { return env->NewObjectA(static_cast<jclass>(javaClass), methodID, args); });
}

JavaString BuildSignature(std::initializer_list<JavaString> arguments, const JavaString& result)
{
    JavaString signature = "(";
    for (const JavaString& argument : arguments)
        signature += argument;
    return signature + ")" + result;
}

int GetArrayLength(jobject array)
{
    JNIEnv* env = array ? VM::GetEnv() : nullptr;
    if (!env)
        return 0;
    return Checked(env, "env->GetArrayLength(Get())", [&] { return env->GetArrayLength(static_cast<jarray>(array)); });
}

} // namespace detail

bool Array<unsigned char>::GetRegion(int start, int count, unsigned char* bytes) const
{
    JNIEnv* env = IsValid() ? VM::GetEnv() : nullptr;
    if (!env)
        return false;

    const CallSite site("env->GetByteArrayRegion(Get(), start, count, bytes)");
    site.Check(env, "BEFORE");
    env->GetByteArrayRegion(static_cast<jbyteArray>(Get()), start, count, reinterpret_cast<jbyte*>(bytes));
    return !site.Check(env, "AFTER");
}

} // namespace lumora::jni
