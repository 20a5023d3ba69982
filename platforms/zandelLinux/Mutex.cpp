#include <lumora/foundation/diagnostics/Assert.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/threading/Mutex.h>

namespace lumora {

Mutex::Mutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    // Tracing makes no further mutex: the trace event only locks once it has a subscriber, and has its mutex by then.
    if (pthread_mutex_init(&m_mutex, &attributes) != 0)
        Trace(TraceLevel::Error, "Failed to create mutex!\n");
    pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex()
{
    // The system refuses to destroy a mutex that a thread holds.
    [[maybe_unused]] const int destroyed = pthread_mutex_destroy(&m_mutex);
    ZANDEL_ASSERT(destroyed == 0, "a mutex was destroyed while it was held");
}

Mutex* LazyMutex::Create()
{
    Mutex* created = new Mutex;
    Mutex* installed = nullptr;
    if (m_lock.compare_exchange_strong(installed, created))
        return created;
    delete created;
    return installed;
}

} // namespace lumora
