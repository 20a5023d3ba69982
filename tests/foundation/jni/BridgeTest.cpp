/*
 * Calls real Java classes through the JNI wrappers and checks what comes back: handles, strings,
 * arrays, methods, fields, exception handlers and thread attachment. Bridge tests work inside one
 * process with a running VM and use small helpers such as Text and ParseInJava to make the Java
 * calls. BridgeProcess tests put their statements in a lambda that a child process runs, and judge
 * it by exit code and error output, because they need a process without a VM or one that ends.
 * Exceptions tie the two together: an exception that no handler claims ends the process, so Bridge
 * tests that provoke one install a handler first.
 */
#include "support/StringPrinters.h"
#include "support/TraceCapture.h"
#include "support/java/JavaTest.h"

#include <lumora/foundation/jni/Array.h>
#include <lumora/foundation/jni/ExceptionHandler.h>
#include <lumora/foundation/jni/Field.h>
#include <lumora/foundation/jni/Method.h>

#include <thread>

namespace lumora::jni {
namespace {

using test::TraceCapture;
using JavaText = Object<java::lang::String>;
using JavaObject = Object<java::lang::Object>;
using JavaThread = Object<java::lang::Thread>;
using Loader = Object<java::lang::ClassLoader>;

// Constructed during static initialisation, before a test can start a VM. The Java class is looked
// up later, when the VM is set, as SettingTheVmResolvesEveryDescriptor shows.
const Class Objects("java/util/Objects");

class Bridge : public test::JavaTest {};

JavaText Text(const char* text)
{
    return ToJni(JavaString(text));
}

// Doubles as the trigger for the exception tests: text that is no number makes parseInt throw, and
// the call gives 0 once a handler has claimed the exception.
int ParseInJava(const char* text)
{
    return java::lang::Integer.GetStaticMethod<int(JavaString)>("parseInt").Invoke(text);
}

JavaThread GetJavaThread()
{
    return java::lang::Thread.GetStaticMethod<JavaThread()>("currentThread").Invoke();
}

// Answers for the calling thread, so a native thread that calls it sees its own context loader.
Loader GetContextClassLoader()
{
    return GetJavaThread().GetMethod<Loader()>("getContextClassLoader").Invoke();
}

TEST_F(Bridge, HandlesCheckTheirTypeAndOwnTheirReference)
{
    const ObjectBase number = java::lang::Integer.NewObject<void(int)>(42);
    // An Integer is no String, so the typed handle comes out empty instead of holding a reference
    // of the wrong type.
    EXPECT_FALSE(JavaText(number).IsValid());
    EXPECT_TRUE(Object<java::lang::Integer>(number).IsValid());

    ObjectBase copy = number;
    const jobject held = copy.Get();
    // Two references to one object differ as values, which shows that the copy made a reference of
    // its own.
    EXPECT_NE(held, number.Get());
    // Setting a handle to the very reference it holds must keep that reference alive. Releasing
    // the old one before taking the new one would leave a dead reference here.
    copy.Set(held);
    EXPECT_EQ(copy.Get(), held);

    ObjectBase moved;
    // A move hands over the reference itself, so the value stays the same, unlike after a copy.
    moved = std::move(copy);
    EXPECT_EQ(moved.Get(), held);
    EXPECT_EQ(GetToString(moved.Get()), "42");
    moved.Set(nullptr);
    EXPECT_FALSE(moved.IsValid());
}

TEST_F(Bridge, EqualityFallsBackToJava)
{
    // Each call of Text makes a new Java string, so comparing references would say no; only the
    // contents agree.
    EXPECT_TRUE(Text("same") == Text("same"));
    EXPECT_FALSE(Text("same") == Text("other"));
    EXPECT_FALSE(Text("same") == JavaText());
    EXPECT_TRUE(JavaText() == JavaText());
}

TEST_F(Bridge, StringsCrossInModifiedUtf8)
{
    // Four UTF-16 units: the letter, a zero and the two surrogates of U+1F600. The explicit length
    // carries the text past the zero.
    const String text = String::Copy(u"a\0\U0001F600", 4);
    const JavaText java = ToJni(text);
    EXPECT_EQ(java.GetMethod<int()>("length").Invoke(), 4);
    // Modified UTF-8 writes the zero as C0 80 and each surrogate as three bytes: D83D becomes ED
    // A0 BD and DE00 becomes ED B8 80.
    EXPECT_EQ(ToNative<JavaString>(java).GetView(), "a\xC0\x80\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(ToNative<String>(java), text);
    // The length 3 must end the text, since the characters of the longer word may follow it in
    // memory.
    EXPECT_EQ(ToNative<JavaString>(ToJni(JavaString("window").Left(3))), "win");

    // A default String crosses as null, whereas Text("") gives a real Java string of length zero.
    // On the way back, null becomes an empty String.
    EXPECT_FALSE(ToJni(String()).IsValid());
    EXPECT_TRUE(Text("").GetMethod<bool()>("isEmpty").Invoke());
    EXPECT_TRUE(ToNative<String>(JavaText()).IsEmpty());
}

TEST_F(Bridge, CallsConvertArgumentsAndResults)
{
    const JavaText text = Text("Timeline");
    EXPECT_EQ(text.GetMethod<String(int, int)>("substring").Invoke(4, 8), u"line");
    // The mixed parameter types would show an argument passed in the wrong place or width. From
    // index 4, "Timeline" reads "line", which matches "LINE" only when case is ignored.
    const auto matches = text.GetMethod<bool(bool, int, const String&, int, int)>("regionMatches");
    EXPECT_TRUE(matches(true, 4, u"LINE", 0, 4));
    EXPECT_FALSE(matches(false, 4, u"LINE", 0, 4));
    EXPECT_EQ(ParseInJava("-7"), -7);

    // Boolean.compareTo takes an object, so Boxed<bool> puts that class in the signature and lets
    // a plain bool be passed.
    const auto compareTo = ToJni(Boxed<bool>(true)).GetMethod<int(Boxed<bool>)>("compareTo");
    EXPECT_EQ(compareTo(true), 0);
    EXPECT_GT(compareTo(false), 0);

    EXPECT_TRUE(Objects.GetStaticMethod<bool(JavaObject)>("isNull").Invoke(JavaObject()));
}

TEST_F(Bridge, CallsLeaveNoLocalReferenceBehind)
{
    // The JNI checker complains of a frame that fills up, and a local reference would keep the object alive.
    WeakRef<JavaText> weak;
    {
        const JavaText text = Text("kept");
        weak.Reset(m_env, text.Get());
        const auto concat = text.GetMethod<JavaText(JavaText)>("concat");
        // Each round creates a new Java string, so a reference left behind per call would add up
        // to 200 in this frame.
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(ToNative<JavaString>(concat(text)), "keptkept");
        GarbageCollect();
        EXPECT_TRUE(weak.Lock() == text);
    }
    // The handle and the method bound to it are gone by now. Any reference still held would keep
    // the string alive and make Lock succeed.
    GarbageCollect();
    EXPECT_FALSE(weak.Lock().IsValid());
}

TEST_F(Bridge, MethodsAreDelegates)
{
    // The handle is a temporary that dies with this statement, so the later call works only
    // because the method keeps its target itself.
    const auto length = Text("four").GetMethod<int()>("length");
    const function<int()> copy = length;
    EXPECT_EQ(copy(), 4);
    EXPECT_EQ(copy.GetType(), 3);
    EXPECT_TRUE(copy.IsEqual(length));
    EXPECT_FALSE(copy.IsEqual(Text("four").GetMethod<int()>("hashCode")));
    // The same method on another object is a different delegate, even though both calls would give
    // 4.
    EXPECT_FALSE(copy.IsEqual(Text("five").GetMethod<int()>("length")));

    const auto collect = java::lang::System.GetStaticMethod<void()>("gc");
    EXPECT_EQ(collect.GetType(), 4);
    // A static method has no target, so two separate lookups of gc compare equal.
    EXPECT_TRUE(collect.IsEqual(java::lang::System.GetStaticMethod<void()>("gc")));
    EXPECT_FALSE(collect.IsEqual(java::lang::System.GetStaticMethod<void()>("runFinalization")));
}

TEST_F(Bridge, ClassesKnowTheirNames)
{
    const Class& objectArray = ArrayInfoObject<java::lang::Object>::ArrayClass;
    // GetName keeps the slashes of JNI, while Java's own toString below writes dots.
    EXPECT_EQ(objectArray.GetName(), "[Ljava/lang/Object;");
    EXPECT_EQ(GetToString(objectArray.Get()), "class [Ljava.lang.Object;");
    EXPECT_EQ(ArrayInfoPrimitive<unsigned char>::ArrayClass.GetTypeSignature(), "[B");
    EXPECT_EQ(android::graphics::Bitmap_Config.GetTypeSignature(), "Landroid/graphics/Bitmap$Config;");

    const JavaText text = Text("abc");
    EXPECT_EQ(GetDynamicClassName(text.Get()), "java/lang/String");
    EXPECT_EQ(DynamicObject(text.Get()).GetMethod<int()>("length").Invoke(), 3);
}

TEST_F(Bridge, ArraysGiveTheirLengthAndBytes)
{
    const JavaText text = Text("a,bc");
    EXPECT_EQ(text.GetMethod<Array<JavaText>(JavaString)>("split").Invoke(",").GetLength(), 2);

    const auto bytes = text.GetMethod<Array<unsigned char>()>("getBytes").Invoke();
    // One byte more than is copied, so the zero after "bc" ends the string for the comparison.
    unsigned char copy[3] = {};
    EXPECT_EQ(bytes.GetLength(), 4);
    EXPECT_TRUE(bytes.GetRegion(2, 2, copy));
    EXPECT_STREQ(reinterpret_cast<char*>(copy), "bc");

    const TraceCapture traces;
    FlagExceptionHandler handler;
    // Start 3 plus length 2 passes the end of the 4 bytes. Java throws, the handler claims it and
    // the call answers false.
    EXPECT_FALSE(bytes.GetRegion(3, 2, copy));
}

TEST_F(Bridge, WhatIsMissingGivesEmptyResults)
{
    const Object<android::graphics::Rect> none;
    // No handler is installed yet, so these calls on empty handles must not raise a Java exception
    // at all.
    EXPECT_TRUE(none.GetMethod<int()>("hashCode").IsEmpty());
    EXPECT_EQ(none.GetField<int>("left").Get(), 0);
    EXPECT_EQ(ToNative<RectangleT<int>>(none), RectangleT<int>());
    EXPECT_TRUE(GetToString(nullptr).IsEmpty());
    EXPECT_TRUE(GetDynamicClassName(nullptr).IsEmpty());
    EXPECT_EQ(Array<unsigned char>().GetLength(), 0);

    const TraceCapture traces;
    FlagExceptionHandler handler;
    EXPECT_TRUE(Text("a").GetMethod<int()>("missing").IsEmpty());
    EXPECT_TRUE(java::lang::System.GetStaticMethod<void()>("missing").IsEmpty());
    EXPECT_EQ(Text("a").GetField<int>("missing").Get(), 0);
    EXPECT_FALSE(java::lang::Integer.NewObject<void(bool)>(true).IsValid());
    // One report for each failed lookup above: a method, a static method, a field and a
    // constructor.
    EXPECT_EQ(traces.Count("AFTER"), 4);
}

TEST_F(Bridge, TheInnermostWillingHandlerClaimsAnException)
{
    struct Refusing : ExceptionHandler {
        // Counts the call and refuses it: the first call raises calls to 1, whose negation is
        // false.
        bool OnException() override { return !++calls; }
        int calls = 0;
    };

    const TraceCapture traces(false);
    FlagExceptionHandler outer;
    {
        FlagExceptionHandler inner;
        Refusing refusing;
        // The handler created last is asked first. Refusing declines, inner claims the exception,
        // and outer is never reached.
        EXPECT_EQ(ParseInJava("x"), 0);
        EXPECT_EQ(refusing.calls, 1);
        EXPECT_TRUE(inner.HasException());
        EXPECT_FALSE(outer.HasException());
        EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Java exception occurred AFTER JNI call: "));
    }
    // Index 2 lies beyond the one character, so Java throws. With the inner scope closed, outer is
    // the handler left to claim it.
    Text("a").GetMethod<String(int)>("substring").Invoke(2);
    EXPECT_TRUE(outer.HasException());
    EXPECT_TRUE(traces.Contains(": env->CallObjectMethodV(javaObject, methodID, args)\n")) << traces.GetText();
}

TEST_F(Bridge, ThrowLeavesItsExceptionPending)
{
    const TraceCapture traces;
    ThrowInvalidWeakId();
    const jthrowable thrown = m_env->ExceptionOccurred();
    // The pending exception must be cleared before GetToString calls into Java, as JNI forbids
    // ordinary calls while one is pending.
    m_env->ExceptionClear();
    EXPECT_TRUE(GetToString(thrown).StartsWith("java.lang.NullPointerException: NativeId is invalid. For more"));

    AssertExceptionHandler handler;
    Throw("java/lang/IllegalStateException", "left behind");
    // The leftover exception is reported before the call, which then still runs and gives its
    // proper result.
    EXPECT_EQ(ParseInJava("5"), 5);
    EXPECT_EQ(traces.Count("occurred BEFORE JNI call"), 1);

    Throw("no/Such", "");
    EXPECT_TRUE(traces.Contains(TraceLevel::Error, "Unable to find exception class\n"));
}

TEST_F(Bridge, ANativeThreadIsAttachedUnderItsNameAndDetachedAtItsEnd)
{
    const TraceCapture traces;
    const Loader system = GetContextClassLoader();
    JavaThread attached;
    std::thread([&] {
        // The name must be set before the first Java call, because that call attaches the thread
        // and passes the name on.
        pthread_setname_np(pthread_self(), "qv:Worker");
        attached = GetJavaThread();
        EXPECT_TRUE(attached.GetMethod<bool()>("isAlive").Invoke());
        EXPECT_TRUE(GetContextClassLoader() == system);

        // A String is no class loader, so the context loader reads back as empty until the real
        // one is restored.
        VM::SetClassLoader(Text("no loader").Get());
        EXPECT_FALSE(GetContextClassLoader().IsValid());
        VM::SetClassLoader(system.Get());
        EXPECT_TRUE(GetContextClassLoader().IsValid());
    }).join();

    // The handle was filled on the other thread and is used here after that thread ended, which a
    // local reference would not survive.
    EXPECT_EQ(attached.GetMethod<String()>("getName").Invoke(), u"qv:Worker");
    EXPECT_FALSE(attached.GetMethod<bool()>("isAlive").Invoke());
    EXPECT_EQ(traces.Count("[JNI] Attaching thread to JVM\n"), 1);
    EXPECT_EQ(traces.Count("VM::DetachVM"), 1);
}

/// Runs its statements in a fresh process, which has no VM yet.
class BridgeProcess : public testing::Test {
protected:
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // so no VM is carried over from earlier tests.
    BridgeProcess() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(BridgeProcess, WithoutAVmEverythingIsEmpty)
{
    const auto useEverything = [] {
        GarbageCollect();
        // Must return when there is no VM; ending the process here would give code 1 and fail the
        // test.
        SystemExit(1);
        Throw("java/lang/Error", "");
        VM::ResetClassLoader();
        const bool isEmpty = !VM::GetEnv() && !java::lang::String.Get() && !Text("a").IsValid() &&
                             ParseInJava("1") == 0 && !java::lang::Integer.NewObject<void(int)>(1).IsValid() &&
                             !WeakRef<JavaText>().Lock().IsValid() && GetDynamicClassName(nullptr).IsEmpty();
        std::exit(isEmpty ? 0 : 1);
    };
    // The pattern also demands that nothing was written to the error output.
    EXPECT_EXIT(useEverything(), testing::ExitedWithCode(0), "^$");
}

TEST_F(BridgeProcess, AnUnclaimedExceptionEndsTheProcess)
{
    EXPECT_EXIT((test::StartJava(), ParseInJava("x")), testing::ExitedWithCode(255), "Java exception unhandled\n$");
}

TEST_F(BridgeProcess, SettingTheVmResolvesEveryDescriptor)
{
    const auto start = [] {
        // Exists before the VM is set, so setting the VM tries to resolve it, fails, and ends the
        // process.
        static const Class missing("no/Such");
        test::StartJava();
    };
    EXPECT_EXIT(start(), testing::ExitedWithCode(255), "FindClass.*Java exception unhandled\n$");
}

TEST_F(BridgeProcess, SettingTheSameVmAgainResolvesNothing)
{
    const auto setAgain = [] {
        test::StartJava();
        // Created after the VM was set, so it is still unresolved. Another round of resolving
        // would end the process before exit(0).
        static const Class missing("no/Such");
        VM::Set(VM::Get());
        std::exit(0);
    };
    EXPECT_EXIT(setAgain(), testing::ExitedWithCode(0), "");
}

TEST_F(BridgeProcess, UnderAHandlerAMissingClassIsFatal)
{
    const auto resolve = [] {
        test::StartJava();
        Debug::SetDebugFlag(true);
        FlagExceptionHandler handler;
        // The handler could claim the exception of the failed lookup, yet an unresolved class
        // still ends the process.
        Class("no/Such").Get();
    };
    EXPECT_DEATH(resolve(), "trying java ClassLoader.*Could not resolve class no/Such");
}

} // namespace
} // namespace lumora::jni
