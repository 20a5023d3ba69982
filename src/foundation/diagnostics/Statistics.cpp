/*
 * Keeps the lists of logs and drives them through each frame. BeginFrame advances the frame number
 * and lets the writer start; EndFrame updates the frame rate, has the writer add its row, closes
 * the frame in the logs and then raises OnFrameEnd. Logs enter and leave the lists under the mutex
 * that ForEachLog also holds.
 */
#include <lumora/foundation/diagnostics/Statistics.h>

#include <lumora/foundation/diagnostics/StatisticLog.h>
#include <lumora/foundation/diagnostics/StatisticsWriter.h>
#include <lumora/foundation/math/Saturate.h>

#include <cstdlib>

namespace lumora {

namespace {

struct BuiltInLogs {
    CountLog framerate{StatCategory::BuiltIn, u"Framerate", StatType::Count, StatRange::Total};
    PerformanceTimeLog frameRendered{StatCategory::BuiltIn, u"Lumora Host Frame time (rendering)", StatType::Cycles,
                                     StatRange::Frame};
};

BuiltInLogs& GetBuiltInLogs()
{
    // A local static works for whichever global initialiser asks first, and the object is not
    // deleted, so the references below stay valid during exit.
    static BuiltInLogs& s_logs = *new BuiltInLogs;
    return s_logs;
}

} // namespace

CountLog& stats::Framerate = GetBuiltInLogs().framerate;
PerformanceTimeLog& stats::QvHost_FrameRendered = GetBuiltInLogs().frameRendered;

Statistics& Statistics::Instance()
{
    // Only the writer's work ends at exit. The object stays, for the logs that are destroyed later.
    static Statistics& s_instance = []() -> Statistics& {
        std::atexit([] { Instance().m_writer->Finish(); });
        return *new Statistics;
    }();
    return s_instance;
}

Statistics::Statistics() : m_builtInLogs{&GetBuiltInLogs().framerate, &GetBuiltInLogs().frameRendered}
{
    m_timer.Reset();
    m_startTime = Timer::PerformanceClock::GetTime();
    Platform::GetLocalTime(m_creationTime);
    m_writer = MakeScoped<Writer>(*this);
}

Statistics::~Statistics() = default;

void Statistics::BeginFrame()
{
    m_frame.fetch_add(1, std::memory_order_relaxed);
    m_writer->BeginFrame();
    m_frameBeginTime = Platform::GetLocalTime();
}

void Statistics::EndFrame()
{
    // An elapsed time of 0 would divide by zero, so the previous rate stays. An elapsed time of
    // 0.25 gives 4.
    if (const float elapsed = m_timer.GetElapsedTime(); elapsed > 0)
        GetBuiltInLogs().framerate.SetRunningValue(SaturateCast<int>(1.0f / elapsed));
    m_frameEndTime = Platform::GetLocalTime();

    // The writer runs before the logs close this frame, so its row shows the values stored by the
    // previous EndFrame. Subscribers to OnFrameEnd come last and see the new ones.
    m_writer->EndFrame();
    ForEachLog(&StatisticLog::EndFrame);
    OnFrameEnd(GetCurrentFrame());
}

void Statistics::ResetAllStats()
{
    ForEachLog(&StatisticLog::Reset);
}

void Statistics::ForEachLog(void (StatisticLog::*operation)())
{
    // Held throughout the calls, so that a log cannot leave its list while the loop is using it.
    const ScopedLock lock(m_mutex);
    for (const List<StatisticLog*>* logs : {&m_builtInLogs, &m_reportedLogs, &m_silentLogs}) {
        for (unsigned int i = 0; i < logs->GetCount(); ++i)
            ((*logs)[i]->*operation)();
    }
}

void Statistics::RegisterStat(StatisticLog* log)
{
    SetRegistered(log, true);
}

void Statistics::UnRegisterStat(StatisticLog* log)
{
    SetRegistered(log, false);
}

void Statistics::SetRegistered(StatisticLog* log, bool isRegistered)
{
    if (!log || log->GetCategory() == StatCategory::BuiltIn)
        return;

    if (log->GetCategory() <= StatCategory::Silent) {
        const ScopedLock lock(m_mutex);
        List<StatisticLog*>& logs = log->GetCategory() == StatCategory::Reported ? m_reportedLogs : m_silentLogs;
        // Registering a log a second time changes nothing, so no event follows.
        const bool hasChanged = isRegistered ? !logs.Contains(log) && logs.Add(log) : logs.Remove(log);
        if (!hasChanged)
            return;
    }
    // The lock has ended by now, so a handler can register logs without this call still holding
    // the mutex.
    OnStatsChanged();
}

} // namespace lumora
