#pragma once

#include <lumora/foundation/diagnostics/Statistics.h>

#include <optional>

namespace lumora {

class IFileStream;

/// Writes the built-in and the Reported logs to files: on request one record for each frame, and at exit, on a device
/// that has the file "/data/enable-reports.xml", a summary. Requests may come from any thread.
///
///     Statistics::Writer& writer = Statistics::Instance().GetWriter();
///     writer.SetLoggingFile(u"/data/scroll.txt");
///     writer.StartLoggingAtFrame(100);
///     writer.StopLoggingAtTime(10000);
///
/// The record of a frame holds the values with which the frame before it was closed.
class ZANDEL_API Statistics::Writer {
public:
    explicit Writer(Statistics& owner);
    ~Writer();

    /// Makes the folder if need be, and stops logging to another file. The extension ".xml" chooses XML; any other,
    /// tab-separated text. Without a call the file is "/data/stats.txt".
    bool SetLoggingFile(const String& path);
    String GetLoggingFile() const;

    bool StartLogging();
    void StopLogging();

    // Times are milliseconds since the statistics were created. A request stays pending until it is met.

    void StartLoggingAtTime(unsigned int ms);
    /// `frame` is the first to be written.
    void StartLoggingAtFrame(int frame);
    void StopLoggingAtTime(unsigned int ms);
    /// The frame after `frame` is the last to be written.
    void StopLoggingAtFrame(int frame);

    /// Writes nothing and answers false.
    bool DumpLog(const String& path);

    /// Decided once for the process, by the first call.
    bool PerfReportsEnabled() const;
    void EnablePerfReports();
    /// Writes the summary into "/data/perf_reports"; an empty name means "summary.xml". False before the first frame.
    bool WritePerfReport(const String& fileName);

    /// Called by the owner.
    void BeginFrame();
    void EndFrame();

private:
    friend class Statistics;

    /// Pending while either criterion is set, and met by whichever comes first.
    struct Request {
        std::optional<unsigned int> time;
        std::optional<int> frame;
    };

    void Finish();
    unsigned int GetElapsedMilliseconds() const;
    bool IsStartDue() const;
    bool IsStopDue() const;
    String JoinLogs(String (StatisticLog::*describe)() const, const String& before, const String& after) const;
    String GetLogLines(String (StatisticLog::*describe)() const) const;
    void WriteHeaderOnce();
    void WriteTextHeader();
    void WriteXMLHeader();
    void WriteTextStats();
    void WriteXMLStats();
    void WriteXMLFooter();

    String m_reportFolder;
    String m_reportFileName;
    Statistics& m_owner;
    bool m_isXml = false;
    Request m_start;
    Request m_stop;
    String m_logPath;
    ScopedPointer<IFileStream> m_stream;
    bool m_isHeaderWritten = false;
    mutable Mutex m_mutex;
};

} // namespace lumora
