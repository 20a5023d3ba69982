#pragma once

#include <lumora/foundation/core/Function.h>
#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/threading/Event.h>

#include <atomic>

namespace lumora {

/// The identity of a thread; a default-constructed one names none.
struct ThreadId {
    pthread_t handle = {};
    bool isSet = false;

    bool IsValid() const { return isSet; }
};

/// One system thread that runs a delegate. Hold it in a `Ref`.
///
/// The constructor blocks until the thread exists and is named; the body runs only after `Start`. A started thread
/// holds a reference of its own, so dropping yours does not stop it: call `WaitForFinish` first. A thread that was
/// never started ends, without running its body, when the last reference to it is dropped.
class ZANDEL_API Thread : public Referenced {
public:
    /// The system shows the first 15 bytes of "qv:" + `name`. A `stackSize` of 0 is the system's default.
    Thread(function<int()> body, const String& name, unsigned int stackSize = 0);
    ~Thread() override;

    void Start();
    /// Starts the thread if nobody has, waits for its body to return and joins it. False on time-out.
    /// On the thread itself it answers true at once.
    bool WaitForFinish(unsigned int ms = WaitForever);
    void Join();

    /// Priorities are nice values: lower is more urgent, and lowering one needs privilege.
    int GetPriority() const;
    bool SetPriority(int priority);

    const Utf8String& GetName() const { return m_name; }
    /// Names no thread once it has been joined, or if it could not be created.
    ThreadId GetId() const { return m_threadInfo; }
    bool IsCurrent() const { return CompareThreadId(GetId(), CurrentId()); }

    static ThreadId CurrentId();
    static bool CompareThreadId(const ThreadId& a, const ThreadId& b);
    /// These two leave `name` alone when they fail.
    static bool GetCurrentThreadName(Utf8String& name);
    static bool GetProcessName(String& name);

private:
    static void* platform_thread_proc(void* thread);
    void Create();
    int ThreadProc();

    function<int()> m_body;
    Utf8String m_name;
    unsigned int m_stackSize;
    int m_processId = -1;
    int m_tid = -1;
    ThreadId m_threadInfo;
    ManualResetEvent m_started;
    ManualResetEvent m_start;
    ManualResetEvent m_finished;
    /// Set once by whoever first starts the thread, or by the destructor of one that nobody started.
    std::atomic<bool> m_startClaimed = false;
    /// The thread is ending unstarted; written before the start event is signalled.
    bool m_abandoned = false;
};

/// The kernel's id of the calling thread.
ZANDEL_API int GetTid();

} // namespace lumora
