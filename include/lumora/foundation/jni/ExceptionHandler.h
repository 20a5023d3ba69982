#pragma once

#include <lumora/foundation/jni/Object.h>

#include <type_traits>

namespace lumora::jni {

/// Decides, for as long as it is in scope, what a Java exception in a bridged call on its thread means. Handlers nest,
/// and the innermost is asked first. An exception that none of them claims ends the process with status -1. The engine
/// installs none: a host that wants to survive Java failures puts one around its calls.
class ZANDEL_API ExceptionHandler {
public:
    ExceptionHandler();
    virtual ~ExceptionHandler();
    ExceptionHandler(const ExceptionHandler&) = delete;
    ExceptionHandler& operator=(const ExceptionHandler&) = delete;

    /// True claims the exception, which has been logged and cleared by then.
    virtual bool OnException() = 0;

    /// Logs and clears a pending exception and offers it to the handlers. True when there was one and it was claimed.
    static bool CheckForException(JNIEnv* env, const JavaString& tag, const JavaString& file, int line,
                                  const JavaString& call);

private:
    ExceptionHandler* m_previous;
};

/// Claims every exception and traces an error.
class ZANDEL_API AssertExceptionHandler : public ExceptionHandler {
public:
    bool OnException() override;
};

/// Claims every exception and remembers that there was one.
class ZANDEL_API FlagExceptionHandler : public ExceptionHandler {
public:
    bool OnException() override;
    bool HasException() const { return m_hasException; }

private:
    bool m_hasException = false;
};

/// Names a JNI call in the report of an exception.
struct CallSite {
    constexpr CallSite(const char* call, const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : call(call), file(file), line(line)
    {
    }

    /// True when an exception was pending and a handler has claimed it.
    bool Check(JNIEnv* env, const char* tag) const
    {
        return env->ExceptionCheck() && ExceptionHandler::CheckForException(env, tag, file, line, call);
    }

    const char* call;
    const char* file;
    int line;
};

/// Makes one JNI call between two checks: for an exception that earlier code left pending, and for its own.
template <class Call>
auto Checked(JNIEnv* env, const CallSite& site, Call call)
{
    site.Check(env, "BEFORE");
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        site.Check(env, "AFTER");
    } else {
        const auto result = call();
        site.Check(env, "AFTER");
        return result;
    }
}

} // namespace lumora::jni
