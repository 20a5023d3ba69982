/*
 * Runs a Java VM inside the test process and builds the Java objects and packages that tests hand
 * to the engine. The VM is created on the first call of StartJava, with JNI checking on, and its
 * messages pass through a hook that turns the checker's warnings into test failures.
 */
#include "support/java/JavaTest.h"

#include <lumora/foundation/jni/Method.h>
#include <lumora/scene/settings/PropertySourceBuilder.h>

#include <cstdio>
#include <cstring>

// The VM raises SIGSEGV on purpose, and never frees what it allocated at start-up.

extern "C" ZANDEL_API const char* __asan_default_options()
{
    // Keeps AddressSanitizer from installing its own SIGSEGV handler, which would report the VM's
    // deliberate faults as crashes.
    return "handle_segv=0";
}

extern "C" ZANDEL_API const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

extern "C" ZANDEL_API const char* __lsan_default_suppressions()
{
    // Holds one pattern a line; a leak is ignored when a frame of its allocation stack matches
    // one.
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjimage.so\nleak:libzip.so\n";
}

namespace lumora::test {

namespace {

const jni::Class& ResourceAccessWrapper = zandel::PropertySourceBuilder::ResourceAccessWrapper;

/// Receives what the VM itself prints.
jint PrintVmMessage(FILE*, const char* format, va_list arguments)
{
    char text[1024];
    // The length is that of the whole message, even where `text` holds only its first 1023
    // characters.
    const int length = std::vsnprintf(text, sizeof(text), format, arguments);
    std::fputs(text, stderr);
    // Other warnings of the VM are printed but fail nothing: the message must also speak of JNI or
    // a native method.
    if (std::strstr(text, "WARNING") && (std::strstr(text, "JNI") || std::strstr(text, "native method")))
        ADD_FAILURE() << text;
    return length;
}

void CreateVm()
{
    const auto option = [](const char* text, void* extra = nullptr) {
        return JavaVMOption{const_cast<char*>(text), extra};
    };
    JavaVMOption options[] = {
        option("-Djava.class.path=" ZANDEL_JAVA_CLASS_PATH),
        option("-Xcheck:jni"),
        option("vfprintf", reinterpret_cast<void*>(PrintVmMessage)),
        // The checker's watch on signal handlers runs on into exit, where it reads what libjvm has freed.
        option("-XX:+AllowUserSignalHandlers"),
        // Many of these processes run side by side, each for a moment.
        option("-Xint"),
        option("-Xmx256m"),
        option("-XX:+UseSerialGC"),
        option("-XX:-UsePerfData"),
        option("-XX:-CreateCoredumpOnCrash"),
    };
    // JNI_FALSE makes creation fail on an option that the VM does not know, instead of passing
    // over it.
    JavaVMInitArgs arguments = {JNI_VERSION_1_8, static_cast<jint>(std::size(options)), options, JNI_FALSE};

    JavaVM* vm = nullptr;
    void* env = nullptr;
    // A failed assertion leaves the function, so the engine never gets an environment that was not
    // made. ASSERT_EQ needs a function without a result, which StartJava is not.
    ASSERT_EQ(JNI_CreateJavaVM(&vm, &env, &arguments), JNI_OK);
    jni::VM::Set(static_cast<JNIEnv*>(env));
}

} // namespace

JNIEnv* StartJava()
{
    if (!jni::VM::Get())
        CreateVm();
    return jni::VM::GetEnv();
}

JavaTest::~JavaTest()
{
    // Keeps the packages of one test from being found by the next in the same process.
    UninstallPackages();
}

JavaAssets MakeAssetManager(const std::string& folder)
{
    StartJava();
    return JavaAssets(jni::android::content::res::AssetManager.NewObject<void(String)>(String::FromUtf8(folder)));
}

JavaContext MakeContext(const std::string& assetFolder)
{
    return JavaContext(jni::android::content::Context.NewObject<void(JavaAssets)>(MakeAssetManager(assetFolder)));
}

void InstallPackage(const std::string& apkPath, const std::string& folder)
{
    const JavaAssets assets = MakeAssetManager(folder);
    ResourceAccessWrapper.GetStaticMethod<void(String, JavaAssets)>("install").Invoke(String::FromUtf8(apkPath),
                                                                                      assets);
}

void UninstallPackages()
{
    ResourceAccessWrapper.GetStaticMethod<void()>("uninstallAll").Invoke();
}

} // namespace lumora::test
