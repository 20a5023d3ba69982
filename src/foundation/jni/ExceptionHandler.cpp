#include <lumora/foundation/jni/ExceptionHandler.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/jni/VM.h>

namespace lumora::jni {

namespace {

constexpr int UnhandledExceptionStatus = -1;

thread_local ExceptionHandler* gtl_exceptionHandler = nullptr;

} // namespace

ExceptionHandler::ExceptionHandler() : m_previous(gtl_exceptionHandler)
{
    gtl_exceptionHandler = this;
}

ExceptionHandler::~ExceptionHandler()
{
    gtl_exceptionHandler = m_previous;
}

bool ExceptionHandler::CheckForException(JNIEnv* env, const JavaString& tag, const JavaString& file, int line,
                                         const JavaString& call)
{
    if (!env || !env->ExceptionCheck())
        return false;

    env->ExceptionDescribe();
    env->ExceptionClear();
    Trace(TraceLevel::Error, "Java exception occurred\n");
    Trace(TraceLevel::Error, "Java exception occurred %s JNI call: %s:%i: %s\n", tag, file, line, call);

    for (ExceptionHandler* handler = gtl_exceptionHandler; handler; handler = handler->m_previous) {
        if (handler->OnException())
            return true;
    }

    Trace(TraceLevel::Error, "Java exception unhandled\n");
    SystemExit(UnhandledExceptionStatus);
    return false;
}

bool AssertExceptionHandler::OnException()
{
    Trace(TraceLevel::Error, "Java exception occurred\n");
    return true;
}

bool FlagExceptionHandler::OnException()
{
    m_hasException = true;
    return true;
}

} // namespace lumora::jni
