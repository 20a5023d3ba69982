// The native methods of the host's Java class com.qel.lumora.qv.QvBase.

#include <lumora/foundation/core/Version.h>

#include <jni.h>

extern "C" {

// The JVM finds this function by its name, built from package, class and method, so renaming any
// of these on one side breaks the link.
ZANDEL_API jint JNICALL Java_com_qel_lumora_qv_QvBase_getMajorVersion(JNIEnv*, jobject)
{
    return lumora::Version::Major;
}

ZANDEL_API jint JNICALL Java_com_qel_lumora_qv_QvBase_getMinorVersion(JNIEnv*, jobject)
{
    return lumora::Version::Minor;
}

ZANDEL_API jint JNICALL Java_com_qel_lumora_qv_QvBase_getBuildVersion(JNIEnv*, jobject)
{
    return lumora::Version::Build;
}
}
