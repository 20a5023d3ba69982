#pragma once

#include <jni.h>

namespace lumora::desktop {

/// The id of a field that the Java stand-in of `object` is known to have.
inline jfieldID GetFieldId(JNIEnv* env, jobject object, const char* name, const char* signature)
{
    jclass type = env->GetObjectClass(object);
    jfieldID field = env->GetFieldID(type, name, signature);
    env->DeleteLocalRef(type);
    return field;
}

} // namespace lumora::desktop
