/*
 * Streams one row of statistics per frame, as tab-separated text or as XML, and writes a summary
 * report when the program ends. BeginFrame opens the stream once a start condition is due;
 * EndFrame adds the row and closes the stream once a stop condition is due. Methods that hold the
 * writer's mutex call others that lock it again, so it has to be recursive. The owner's mutex is
 * taken inside it, while the lists of logs are read.
 */
#include <lumora/foundation/diagnostics/StatisticsWriter.h>

#include "foundation/diagnostics/ReportFile.h"

#include <lumora/foundation/core/Version.h>
#include <lumora/foundation/diagnostics/StatisticLog.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/FileSystem.h>
#include <lumora/foundation/io/Path.h>

namespace lumora {

namespace {

constexpr char16_t DefaultLogPath[] = u"/data/stats.txt";
constexpr char16_t ReportSwitchPath[] = u"/data/enable-reports.xml";
constexpr char16_t ReportFolderPath[] = u"/data/perf_reports";

/// Writes whole lines, all in one go; the last one gets its line feed here.
void OutputToStream(const ScopedPointer<IFileStream>& stream, const String& lines)
{
    WriteReportText(*stream, Utf8String(lines) + "\n");
}

bool EnsureLogFolder(const String& folder)
{
    const bool isCurrentFolder = folder.IsEmpty();
    // An empty folder stands for the current one, which needs no creating.
    if (isCurrentFolder || FileExists(folder) || CreateDirectoryRecursive(folder))
        return true;
    Trace(TraceLevel::Error, "Failed to create log directory %s\n", folder);
    return false;
}

String FormatTime(const Platform::SystemTime& time)
{
    return String::Format(u"%u/%02u/%02u  %02u:%02u:%02u", time.year, time.month, time.day, time.hour, time.minute,
                          time.second);
}

String EncloseCounters(const String& lines)
{
    // The closing tag has no line feed, because OutputToStream or the caller adds what follows.
    return u"\t<perfCounters>\n" + lines + u"\t</perfCounters>";
}

} // namespace

Statistics::Writer::Writer(Statistics& owner) : m_owner(owner)
{
    if (PerfReportsEnabled())
        EnablePerfReports();
}

Statistics::Writer::~Writer()
{
    Finish();
}

void Statistics::Writer::Finish()
{
    // Logging stops first, which gives an XML log its closing tag. The empty name below selects
    // the default report file.
    StopLogging();
    WritePerfReport(String());
}

bool Statistics::Writer::SetLoggingFile(const String& path)
{
    const ScopedLock lock(m_mutex);
    const String folder = GetFilePath(RelativeToAbsolute(path));
    if (!EnsureLogFolder(folder))
        return false;

    const String fullPath = ConcatenatePaths(folder, GetFileName(path));
    // Choosing the file that is already being written leaves the stream open and its rows intact.
    if (m_stream && EqualsIgnoreCase(fullPath, m_logPath))
        return true;

    // The old stream has to close before m_isXml changes, since that flag decides whether it gets
    // a footer.
    StopLogging();
    m_isXml = EqualsIgnoreCase(GetFileExtension(path), u".xml");
    m_logPath = fullPath;
    return true;
}

String Statistics::Writer::GetLoggingFile() const
{
    const ScopedLock lock(m_mutex);
    return m_logPath;
}

bool Statistics::Writer::StartLogging()
{
    const ScopedLock lock(m_mutex);
    if (m_stream)
        return true;
    // The default path applies when no file has been chosen yet.
    if (m_logPath.IsEmpty() && !SetLoggingFile(DefaultLogPath))
        return false;

    m_stream = CreateReportFile(m_logPath);
    if (!m_stream)
        return false;

    DebugTrace(TraceLevel::Info, "Logging realtime stats to %s\n", m_logPath);
    // Each new stream needs its own header, even when an earlier one in this run already had it.
    m_isHeaderWritten = false;
    return true;
}

void Statistics::Writer::StopLogging()
{
    const ScopedLock lock(m_mutex);
    if (m_stream && m_isXml) {
        // A log stopped before its first frame still gets the opening tag that the footer closes.
        WriteHeaderOnce();
        WriteXMLFooter();
    }
    m_stream.Reset();
}

void Statistics::Writer::StartLoggingAtTime(unsigned int ms)
{
    const ScopedLock lock(m_mutex);
    m_start.time = ms;
}

void Statistics::Writer::StartLoggingAtFrame(int frame)
{
    const ScopedLock lock(m_mutex);
    m_start.frame = frame;
}

void Statistics::Writer::StopLoggingAtTime(unsigned int ms)
{
    const ScopedLock lock(m_mutex);
    m_stop.time = ms;
}

void Statistics::Writer::StopLoggingAtFrame(int frame)
{
    const ScopedLock lock(m_mutex);
    m_stop.frame = frame;
}

bool Statistics::Writer::DumpLog(const String&)
{
    return false;
}

void Statistics::Writer::BeginFrame()
{
    const ScopedLock lock(m_mutex);
    if (!m_stream && IsStartDue()) {
        StartLogging();
        // Both conditions are cleared, even if opening failed. Otherwise the attempt would repeat
        // each frame, and the condition not yet due could start the log again after a stop.
        m_start = {};
    }
    if (m_stream)
        WriteHeaderOnce();
}

void Statistics::Writer::EndFrame()
{
    const ScopedLock lock(m_mutex);
    if (!m_stream)
        return;

    // Logging may have been started after BeginFrame, and the header must come before the first
    // row.
    WriteHeaderOnce();
    if (m_isXml)
        WriteXMLStats();
    else
        WriteTextStats();

    // Tested after the row is written. With a stop at frame 10 the test first holds at frame 11,
    // whose row is then the last.
    if (IsStopDue()) {
        StopLogging();
        m_stop = {};
    }
}

unsigned int Statistics::Writer::GetElapsedMilliseconds() const
{
    return Timer::PerformanceClock::GetTime() - m_owner.m_startTime;
}

bool Statistics::Writer::IsStartDue() const
{
    // Either condition is enough, and one that is not set does not count. The comparison includes
    // the limit, so a start at frame 10 logs frame 10 itself.
    return (m_start.time && *m_start.time <= GetElapsedMilliseconds()) ||
           (m_start.frame && *m_start.frame <= m_owner.GetCurrentFrame());
}

bool Statistics::Writer::IsStopDue() const
{
    return (m_stop.time && *m_stop.time < GetElapsedMilliseconds()) ||
           (m_stop.frame && *m_stop.frame < m_owner.GetCurrentFrame());
}

String Statistics::Writer::JoinLogs(String (StatisticLog::*describe)() const, const String& before,
                                    const String& after) const
{
    // Callers already hold the writer's mutex here. Code that holds the owner's mutex must not
    // wait for the writer's, or two threads could block each other.
    const ScopedLock lock(m_owner.m_mutex);
    String text;
    // Silent logs are left out, so they appear in neither the log nor the report. Header and rows
    // use the same order, which is what matches text values to their names.
    for (const List<StatisticLog*>* logs : {&m_owner.m_builtInLogs, &m_owner.m_reportedLogs}) {
        for (const StatisticLog* log : *logs)
            text += before + (log->*describe)() + after;
    }
    return text;
}

String Statistics::Writer::GetLogLines(String (StatisticLog::*describe)() const) const
{
    return JoinLogs(describe, u"\t\t", u"\n");
}

void Statistics::Writer::WriteHeaderOnce()
{
    // The exchange sets the flag and returns its old value, so later calls for the same stream end
    // here.
    if (std::exchange(m_isHeaderWritten, true))
        return;
    if (m_isXml)
        WriteXMLHeader();
    else
        WriteTextHeader();
}

void Statistics::Writer::WriteTextHeader()
{
    // No separator is passed because the names, like the values in the rows, bring their own
    // trailing tab.
    OutputToStream(m_stream, u"Frame #\tTime\t" + JoinLogs(&StatisticLog::GetTextLogHeader, {}, {}));
}

void Statistics::Writer::WriteTextStats()
{
    const String frame = String::Format(u"%d\t%lf\t", m_owner.GetCurrentFrame(), m_owner.GetCurrentTime());
    OutputToStream(m_stream, frame + JoinLogs(&StatisticLog::GetTextLogValue, {}, {}));
}

void Statistics::Writer::WriteXMLHeader()
{
    // The perfRun element stays open while frames are added; WriteXMLFooter closes it when logging
    // stops.
    const String run = String::Format(u"<perfRun buildNumber=\"%s\" perfRunTime=\"%lld\">\n", Version::Text,
                                      Timer::HighPerformanceClock::GetTime());
    OutputToStream(m_stream, run + EncloseCounters(GetLogLines(&StatisticLog::GetXMLLogHeader)));
}

void Statistics::Writer::WriteXMLStats()
{
    const String frame = String::Format(u"\t<f n=\"%d\" fs=\"%lld\" fe=\"%lld\">\n", m_owner.GetCurrentFrame(),
                                        m_owner.m_frameBeginTime, m_owner.m_frameEndTime);
    OutputToStream(m_stream, frame + GetLogLines(&StatisticLog::GetXMLLogValue) + u"\t</f>");
}

void Statistics::Writer::WriteXMLFooter()
{
    OutputToStream(m_stream, u"</perfRun>");
}

bool Statistics::Writer::PerfReportsEnabled() const
{
    // The file is looked up once per process, so adding or removing it later has no effect until
    // the next start.
    static const bool s_isEnabled = FileExists(RelativeToAbsolute(ReportSwitchPath));
    return s_isEnabled;
}

void Statistics::Writer::EnablePerfReports()
{
    const ScopedLock lock(m_mutex);
    m_reportFolder = RelativeToAbsolute(ReportFolderPath);
    if (EnsureLogFolder(m_reportFolder))
        m_reportFileName = u"summary.xml";
}

bool Statistics::Writer::WritePerfReport(const String& fileName)
{
    const ScopedLock lock(m_mutex);
    // Before the first frame there is nothing to report, so no file is created.
    if (!PerfReportsEnabled() || m_owner.GetCurrentFrame() == 0)
        return false;

    const String path = ConcatenatePaths(m_reportFolder, fileName.IsEmpty() ? m_reportFileName : fileName);
    DebugTrace(TraceLevel::Info, "Dumping stat report to %s\n", path);
    const ScopedPointer<IFileStream> stream = CreateReportFile(path);
    if (!stream) {
        Trace(TraceLevel::Error, "Error creating stat report at %s\n", path);
        return false;
    }

    Platform::SystemTime now;
    Platform::GetLocalTime(now);
    const String run =
        String::Format(u"<perfRun startTime=\"%s\" reportTime=\"%s\" frames=\"%u\" buildNumber=\"%s\">\n",
                       FormatTime(m_owner.m_creationTime), FormatTime(now), m_owner.GetCurrentFrame(), Version::Text);
    OutputToStream(stream, run + EncloseCounters(GetLogLines(&StatisticLog::GetPerfReportLine)) + u"\n</perfRun>");
    return true;
}

} // namespace lumora
