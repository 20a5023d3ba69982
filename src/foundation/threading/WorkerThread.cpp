#include <lumora/foundation/threading/EventGroup.h>
#include <lumora/foundation/threading/WorkerThread.h>

namespace lumora {

WorkerThread::WorkerThread()
    : m_stop(u"Stop", false, false), m_thread(new Thread({this, &WorkerThread::Run}, u"WorkerThread"))
{
}

WorkerThread::~WorkerThread()
{
    Stop(true);
}

void WorkerThread::Start()
{
    m_thread->Start();
}

void WorkerThread::Stop(bool wait)
{
    m_stop.Signal();
    if (wait)
        m_thread->WaitForFinish();
}

int WorkerThread::Run()
{
    const EventGroup wakeUp(List<const Event*>{&m_stop, &GetNonEmptyEvent()});
    do {
        wakeUp.Wait();
        ExecuteNextOperation(0);
    } while (!m_stop.Wait(0));
    return 0;
}

} // namespace lumora
