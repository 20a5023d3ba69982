/*
 * Runs a body on a POSIX thread that is created at once but held back until it is started. The
 * constructor waits until the new thread has recorded its ids; the thread then sleeps on m_start.
 * Start or the destructor, whichever claims m_startClaimed first, decides whether the body runs. A
 * started thread owns a reference to its object and gives it up on its way out, so the object may
 * be destroyed on its own thread.
 */
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/threading/Thread.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace lumora {
namespace {

/// What the kernel keeps of a thread's name, with the terminator.
constexpr size_t SystemNameSize = 16;

// The system call refuses names longer than 15 bytes, so the name is cut first, and the zeroed
// array supplies the terminator. "qv:ResourceLoader" becomes "qv:ResourceLoad".
void SetCurrentThreadName(const Utf8String& name)
{
    char shortened[SystemNameSize] = {};
    std::copy_n(name.GetData(), std::min<size_t>(name.GetLength(), SystemNameSize - 1), shortened);
    pthread_setname_np(pthread_self(), shortened);
}

} // namespace

int GetTid()
{
    return gettid();
}

Thread::Thread(function<int()> body, const String& name, unsigned int stackSize)
    : m_body(std::move(body)), m_name(Utf8String::Format("qv:%s", name.IsEmpty() ? String(u"unnamed") : name)),
      m_stackSize(stackSize)
{
    Create();
}

Thread::~Thread()
{
    DebugTrace(TraceLevel::Debug,
               "Thread::~Thread() this=%p name is %s, m_threadInfo.IsValid()=%d, IsCurrent()=%d, tid=%d\n", this,
               m_name, m_threadInfo.IsValid(), IsCurrent(), m_tid);
    if (m_threadInfo.IsValid() && !m_startClaimed.exchange(true)) {
        // Nobody started it, so it holds no reference and only waits: let it end without running its body.
        m_abandoned = true;
        // m_abandoned is set before this signal, so the woken thread sees it and skips the body.
        m_start.Signal();
        // The thread still reads members after it wakes, so they must outlast it.
        Join();
    } else if (IsCurrent()) {
        // A thread cannot join itself. It gets here when the Release in platform_thread_proc drops
        // the last reference.
        const int result = pthread_detach(m_threadInfo.handle);
        DebugTrace(TraceLevel::Debug, "Thread::~Thread(): Thread is detached due to no waiters, result=%d, tid=%d\n",
                   result, m_tid);
    } else if (m_threadInfo.IsValid()) {
        DebugTrace(TraceLevel::Debug, "Thread::~Thread(): Thread is joining to thread exit, tid=%d\n", m_tid);
        Join();
    }
}

void Thread::Create()
{
    // Terminating may replace the string's storage, so it happens before a second thread can look.
    m_name.NullTerminate();

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (m_stackSize != 0)
        pthread_attr_setstacksize(&attributes, m_stackSize);
    pthread_t handle;
    const bool created = pthread_create(&handle, &attributes, platform_thread_proc, this) == 0;
    pthread_attr_destroy(&attributes);

    // After this wait m_threadInfo and m_tid are filled in. When creation fails, no thread will
    // ever signal m_finished, so that is done here for the sake of waiters.
    if (created)
        m_started.Wait();
    else
        m_finished.Signal();
}

void* Thread::platform_thread_proc(void* thread)
{
    Thread* self = static_cast<Thread*>(thread);
    const intptr_t result = self->ThreadProc();
    // An abandoned thread was never given a reference, and the destructor is waiting in Join, so
    // it must not call Release.
    if (self->m_abandoned)
        return reinterpret_cast<void*>(result);

    // `Start` took this reference on the thread's behalf.
    const int references = self->Release();
    // Release may have destroyed the object, so only the pointer's value is used from here on.
    DebugTrace(TraceLevel::Debug, "Thread::platform_thread_proc leave, pThis=%p, refCount=%d\n", thread, references);
    return reinterpret_cast<void*>(result);
}

int Thread::ThreadProc()
{
    DebugTrace(TraceLevel::Debug, "Thread::ThreadProc() this=%p enter, self=%d\n", this,
               static_cast<int>(pthread_self()));
    m_threadInfo = CurrentId();
    m_processId = getpid();
    m_tid = GetTid();
    SetCurrentThreadName(m_name);
    m_started.Signal();

    m_start.Wait();
    const int result = m_abandoned ? 0 : m_body();
    m_finished.Signal();
    return result;
}

void Thread::Start()
{
    // The running thread holds a reference of its own, taken here while the caller's keeps the object alive. A thread
    // that waits for `Start` holds none, so dropping the last reference to it ends it.
    if (m_threadInfo.IsValid() && !m_startClaimed.exchange(true))
        AddRef();
    m_start.Signal();
}

bool Thread::WaitForFinish(unsigned int ms)
{
    // Waiting for oneself would never end.
    if (IsCurrent())
        return true;

    // A thread that nobody has started would never finish, so waiting implies starting. If the
    // wait times out, the thread stays joinable for a later call or the destructor.
    Start();
    const bool finished = m_finished.Wait(ms);
    DebugTrace(TraceLevel::Debug, "Thread::WaitForFinish() this=%p name is %s, tid=%d waitresult=%d\n", this, m_name,
               m_tid, finished);
    if (finished)
        Join();
    return finished;
}

void Thread::Join()
{
    if (!m_threadInfo.IsValid())
        return;

    void* threadResult = nullptr;
    const int joinResult = pthread_join(m_threadInfo.handle, &threadResult);
    DebugTrace(TraceLevel::Debug, "Thread::Join() this=%p name is %s, tid=%d joinResult=%d, threadResult=%p\n", this,
               m_name, m_tid, joinResult, threadResult);
    // A handle may be joined only once; clearing it makes later calls return early.
    if (joinResult == 0)
        m_threadInfo = {};
}

int Thread::GetPriority() const
{
    // Linux keeps a nice value for each thread, so a thread id is accepted here. Lower values mean
    // higher priority.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(m_tid));
}

bool Thread::SetPriority(int priority)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(m_tid), priority) == 0;
}

ThreadId Thread::CurrentId()
{
    return {pthread_self(), true};
}

bool Thread::CompareThreadId(const ThreadId& a, const ThreadId& b)
{
    return a.isSet == b.isSet && pthread_equal(a.handle, b.handle);
}

bool Thread::GetCurrentThreadName(Utf8String& name)
{
    char systemName[SystemNameSize] = {};
    if (prctl(PR_GET_NAME, systemName) != 0)
        return false;
    name = Utf8String::Copy(systemName);
    return true;
}

bool Thread::GetProcessName(String& name)
{
    // The arguments in this file are separated by zero bytes, so reading up to the first one
    // yields the program as it was invoked, without its options.
    FILE* commandLine = std::fopen(Utf8String::Format("/proc/%d/cmdline", getpid()).NullTerminate(), "r");
    if (!commandLine)
        return false;

    String firstArgument;
    for (int byte = std::fgetc(commandLine); byte != EOF && byte != 0; byte = std::fgetc(commandLine))
        firstArgument.Append(byte);
    std::fclose(commandLine);

    if (firstArgument.IsEmpty())
        return false;
    name = firstArgument;
    return true;
}

} // namespace lumora
