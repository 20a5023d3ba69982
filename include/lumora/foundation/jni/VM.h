#pragma once

#include <lumora/foundation/jni/Object.h>

namespace lumora::jni {

/// The process's Java VM. The host calls Set once, from a Java thread whose class loader sees the application's
/// classes, before anything else touches Java. Until then every bridged call does nothing and answers an empty value.
class ZANDEL_API VM {
public:
    VM() = delete;

    /// Resolves every class descriptor that exists, unless `vm` is set already.
    static void Set(JavaVM* vm);
    static void Set(JNIEnv* env);
    static JavaVM* Get();

    /// The calling thread's environment; null without a VM. A native thread is attached on first use, under its own
    /// name, and detached when it ends.
    static JNIEnv* GetEnv();

    /// Makes the system class loader the calling thread's context class loader.
    static void ResetClassLoader();
    static void SetClassLoader(jobject loader);

    /// Has the calling thread detached from `vm` when it ends. GetEnv sees to that for the threads that it attaches.
    static void SetDestroyVm(JavaVM* vm);

    /// Descriptors call these themselves.
    static void RegisterClass(const Class* descriptor);
    static void UnregisterClass(const Class* descriptor);

private:
    static JNIEnv* AttachCurrentThread(JavaVM* vm);
    static void MakeThreadKey();
    static void DetachVM(void* vm);
};

/// Frees, when it goes out of scope, every local reference that was made since its construction.
class ZANDEL_API LocalFrame {
public:
    /// Does nothing for a null `env`.
    LocalFrame(JNIEnv* env, int capacity);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* m_env;
};

ZANDEL_API void GarbageCollect();
/// Has the VM abort the process.
ZANDEL_API void FatalError(const JavaString& message);
/// Ends the process through System.exit.
ZANDEL_API void SystemExit(int code);

/// Raises a Java exception and leaves it pending, so the caller has to return to Java without another bridged call.
/// Releasing a handle is such a call: drop the handles first.
ZANDEL_API void Throw(const JavaString& className, const JavaString& message);
/// Throws the NullPointerException that tells a Java caller that the object behind its native id is gone.
ZANDEL_API void ThrowInvalidWeakId();

} // namespace lumora::jni
