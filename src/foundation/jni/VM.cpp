#include <lumora/foundation/jni/VM.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/jni/ExceptionHandler.h>
#include <lumora/foundation/jni/Method.h>
#include <lumora/foundation/threading/Thread.h>

namespace lumora::jni {

namespace {

constexpr jint JniVersion = JNI_VERSION_1_4;
constexpr char InvalidWeakIdAddress[] = "https://zandel.example/errors/invalid-native-id";

struct ClassRegistry {
    Mutex lock;
    List<const Class*> classes;
};

/// Descriptors come and go with the static objects of every library, so this is made on demand and never destroyed.
ClassRegistry& GetRegistry()
{
    static ClassRegistry& s_registry = *new ClassRegistry;
    return s_registry;
}

std::atomic<JavaVM*> s_vm;
/// System.exit runs the static destructors on a thread of the VM, while its caller keeps the locks that it holds.
std::atomic<bool> s_isExiting;
pthread_key_t s_threadKey;
pthread_once_t s_initializeOnce = PTHREAD_ONCE_INIT;

/// The JDK takes the environment as void** and the name as char*; Android takes JNIEnv** and const char*.
template <class EnvPointer>
jint Attach(JavaVM* vm, jint (JavaVM::*attach)(EnvPointer, void*), JNIEnv** env, const char* name)
{
    JavaVMAttachArgs arguments = {JniVersion, const_cast<char*>(name), nullptr};
    return (vm->*attach)(reinterpret_cast<EnvPointer>(env), &arguments);
}

void SetContextClassLoader(const Object<java::lang::ClassLoader>& loader)
{
    const auto thread = java::lang::Thread.GetStaticMethod<Object<java::lang::Thread>()>("currentThread").Invoke();
    thread.GetMethod<void(Object<java::lang::ClassLoader>)>("setContextClassLoader").Invoke(loader);
}

} // namespace

void VM::Set(JavaVM* vm)
{
    if (s_vm.exchange(vm) == vm)
        return;

    ClassRegistry& registry = GetRegistry();
    const ScopedLock lock(registry.lock);
    // By index, because a class's initialiser may load a library that has descriptors of its own.
    for (unsigned int i = 0; i < registry.classes.GetCount(); ++i)
        registry.classes[i]->Get();
}

void VM::Set(JNIEnv* env)
{
    JavaVM* vm = nullptr;
    if (env)
        Checked(env, "env->GetJavaVM(&vm)", [&] { env->GetJavaVM(&vm); });
    Set(vm);
}

JavaVM* VM::Get()
{
    return s_vm.load(std::memory_order_acquire);
}

JNIEnv* VM::GetEnv()
{
    JavaVM* vm = Get();
    if (!vm)
        return nullptr;

    void* env = nullptr;
    const jint result = vm->GetEnv(&env, JniVersion);
    if (result == JNI_OK)
        return static_cast<JNIEnv*>(env);
    if (result == JNI_EDETACHED)
        return AttachCurrentThread(vm);

    Trace(TraceLevel::Error, "JNI GetEnv returned %i\n", result);
    return nullptr;
}

JNIEnv* VM::AttachCurrentThread(JavaVM* vm)
{
    SetDestroyVm(vm);
    DebugTrace(TraceLevel::Debug, "[JNI] Attaching thread to JVM\n");

    Utf8String name = "Lumora Thread";
    Thread::GetCurrentThreadName(name);

    JNIEnv* env = nullptr;
    const jint result = Attach(vm, &JavaVM::AttachCurrentThread, &env, JavaString(name).NullTerminate());
    if (result != JNI_OK) {
        Trace(TraceLevel::Error, "JNI AttachCurrentThread returned %i\n", result);
        return nullptr;
    }

    // A thread that was not started by Java would see the system's classes only.
    ResetClassLoader();
    return env;
}

void VM::MakeThreadKey()
{
    const int result = pthread_key_create(&s_threadKey, DetachVM);
    DebugTrace(TraceLevel::Debug, "VM::MakeThreadKey result=%d\n", result);
}

void VM::SetDestroyVm(JavaVM* vm)
{
    pthread_once(&s_initializeOnce, MakeThreadKey);
    void* previous = pthread_getspecific(s_threadKey);
    pthread_setspecific(s_threadKey, vm);
    DebugTrace(TraceLevel::Debug, "VM::SetDestroyVm, ptr=%p, vm=%p\n", previous, vm);
}

void VM::DetachVM(void* vm)
{
    if (!vm)
        return;
    const jint result = static_cast<JavaVM*>(vm)->DetachCurrentThread();
    DebugTrace(TraceLevel::Debug, "VM::DetachVM, vm=%p, result=%d\n", vm, result);
}

void VM::ResetClassLoader()
{
    DebugTrace(TraceLevel::Info, "VM::ResetClassLoader()\n");
    SetContextClassLoader(
        java::lang::ClassLoader.GetStaticMethod<Object<java::lang::ClassLoader>()>("getSystemClassLoader").Invoke());
}

void VM::SetClassLoader(jobject loader)
{
    DebugTrace(TraceLevel::Info, "VM::SetClassLoader()\n");
    SetContextClassLoader(Object<java::lang::ClassLoader>(loader));
}

void VM::RegisterClass(const Class* descriptor)
{
    ClassRegistry& registry = GetRegistry();
    const ScopedLock lock(registry.lock);
    registry.classes.Add(descriptor);
}

void VM::UnregisterClass(const Class* descriptor)
{
    if (s_isExiting)
        return;

    ClassRegistry& registry = GetRegistry();
    const ScopedLock lock(registry.lock);
    registry.classes.Remove(descriptor);
}

LocalFrame::LocalFrame(JNIEnv* env, int capacity) : m_env(env)
{
    if (m_env && Checked(m_env, "m_env->PushLocalFrame(capacity)", [&] { return m_env->PushLocalFrame(capacity); }) < 0)
        m_env = nullptr;
}

LocalFrame::~LocalFrame()
{
    if (m_env)
        Checked(m_env, "m_env->PopLocalFrame(NULL)", [&] { m_env->PopLocalFrame(nullptr); });
}

void GarbageCollect()
{
    java::lang::System.GetStaticMethod<void()>("gc").Invoke();
}

void FatalError(const JavaString& message)
{
    if (JNIEnv* env = VM::GetEnv())
        env->FatalError(TerminatedString<JavaEncoding>(message));
}

void SystemExit(int code)
{
    const auto exit = java::lang::System.GetStaticMethod<void(int)>("exit");
    s_isExiting = true;
    exit(code);
    s_isExiting = false;
}

void Throw(const JavaString& className, const JavaString& message)
{
    JNIEnv* env = VM::GetEnv();
    if (!env)
        return;

    jclass type = Checked(env, "env->FindClass(javaExceptionClassName.CStr())",
                          [&] { return env->FindClass(TerminatedString<JavaEncoding>(className)); });
    if (!type) {
        Trace(TraceLevel::Error, "Unable to find exception class\n");
        return;
    }

    // Unchecked from here on: the exception is to stay pending.
    if (env->ThrowNew(type, TerminatedString<JavaEncoding>(message)) != JNI_OK)
        Trace(TraceLevel::Error, "Unable to throw instance of exception class\n");
    env->DeleteLocalRef(type);
}

void ThrowInvalidWeakId()
{
    Throw("java/lang/NullPointerException",
          JavaString("NativeId is invalid. For more information please follow this link: ") + InvalidWeakIdAddress);
    DebugTrace(TraceLevel::Debug, "Throwing Java NullPointerException\n");
}

} // namespace lumora::jni
