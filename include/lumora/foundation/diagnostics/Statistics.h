#pragma once

#include <lumora/foundation/core/Event.h>
#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/threading/Timer.h>

namespace lumora {

class StatisticLog;

/// Counts the frames, measures their rate and closes every registered log at the end of each. The engine's frame
/// bracket drives it from the render thread; everything else may be called from any thread. While nothing is being
/// logged a frame neither allocates nor formats.
class ZANDEL_API Statistics {
public:
    /// See StatisticsWriter.h.
    class Writer;

    /// Usable until the process is gone. At exit it closes its log and writes the performance report.
    static Statistics& Instance();

    /// A log was registered or unregistered.
    event<void()> OnStatsChanged;
    /// Carries the frame's number; the logs are closed by then.
    event<void(int)> OnFrameEnd;
    event<void(const String&)> OnNamedEvent;

    void BeginFrame();
    void EndFrame();
    /// 0 before the first frame.
    int GetCurrentFrame() const { return m_frame.load(std::memory_order_relaxed); }
    /// The seconds since the statistics were created.
    RealFloat GetCurrentTime() const { return m_timer.GetTime(); }

    /// For the host; the engine only stores it.
    bool IsCurrentFrameRendered() const { return m_isFrameRendered.load(std::memory_order_relaxed); }
    void SetCurrentFrameRendered(bool rendered) { m_isFrameRendered.store(rendered, std::memory_order_relaxed); }

    void FireEvent(const String& name) { OnNamedEvent(name); }
    void ResetAllStats();
    /// Logs call these themselves.
    void RegisterStat(StatisticLog* log);
    void UnRegisterStat(StatisticLog* log);

    Writer& GetWriter() { return *m_writer; }

    // These do nothing. Logging is controlled through GetWriter.

    bool StartLogging() { return false; }
    void StopLogging() {}
    void StartLoggingAtTime(unsigned int) {}
    void StartLoggingAtFrame(int) {}
    void StopLoggingAtTime(unsigned int) {}
    void StopLoggingAtFrame(int) {}
    bool SetLoggingFile(const String&) { return false; }
    String GetLoggingFile() const { return String::Empty(); }
    bool DumpLog(const String&) { return false; }
    bool PerfReportsEnabled() const { return false; }
    bool WritePerfReport(const String&) { return false; }

private:
    Statistics();
    ~Statistics();

    void SetRegistered(StatisticLog* log, bool isRegistered);
    void ForEachLog(void (StatisticLog::*operation)());

    List<StatisticLog*> m_builtInLogs;
    List<StatisticLog*> m_reportedLogs;
    List<StatisticLog*> m_silentLogs;
    Mutex m_mutex;
    Timer m_timer;
    std::atomic<int> m_frame = 0;
    std::atomic<bool> m_isFrameRendered = false;
    unsigned int m_startTime = 0;
    long long m_frameBeginTime = 0;
    long long m_frameEndTime = 0;
    Platform::SystemTime m_creationTime = {};
    ScopedPointer<Writer> m_writer;
};

} // namespace lumora
