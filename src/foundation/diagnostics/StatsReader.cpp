/*
 * Reads a tab-separated statistics log and computes the average and standard deviation of chosen
 * columns. OpenFile loads the text and maps column names to indices, and it drops the frame and
 * time filters, so these have to be set after it. Process then adds up the records that pass the
 * filters and stores one result per chosen column. The getters and the summary file read those
 * results.
 */
#include <lumora/foundation/diagnostics/StatsReader.h>

#include "foundation/diagnostics/ReportFile.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/FileMapStream.h>
#include <lumora/foundation/io/FileSystem.h>
#include <lumora/foundation/io/Path.h>
#include <lumora/foundation/strings/ParseNumber.h>

#include <cfloat>
#include <cmath>

namespace lumora {

namespace {

constexpr int FrameColumn = 0;
constexpr int TimeColumn = 1;
constexpr int AutomaticBase = 0;
constexpr double NoSuchColumn = -1.0;

/// Cuts the next piece that is not empty off the text. Empty at the end.
std::string_view TakePiece(std::string_view& text, char delimiter)
{
    // Leading delimiters are skipped, so blank lines and doubled tabs yield no piece: "a", two
    // tabs and "b" give "a" and then "b".
    while (text.starts_with(delimiter))
        text.remove_prefix(1);
    // Without a further delimiter, find returns npos and the piece is the whole rest. The
    // delimiter that ends a piece stays in the text until the next call skips it.
    const std::string_view piece = text.substr(0, text.find(delimiter));
    text.remove_prefix(piece.size());
    return piece;
}

void SplitFields(std::string_view line, List<std::string_view>& fields)
{
    fields.RemoveAll();
    // The fields are views into the line and hold as long as the text behind it. The tab that ends
    // a row adds no extra field.
    for (std::string_view field; !(field = TakePiece(line, '\t')).empty();)
        fields.Add(field);
}

double ParseValue(std::string_view field)
{
    // Results carry float precision, although the sums are kept in double: 0.1 comes out as about
    // 0.1000000015.
    return static_cast<float>(ParseDouble(field));
}

void OutputLine(Utf8String& text, const Utf8String& line)
{
    text += line;
    text += "\r\n";
}

} // namespace

StatsReader& StatsReader::Instance()
{
    static StatsReader s_instance;
    return s_instance;
}

bool StatsReader::OpenFile(const String& path)
{
    // Cleared before the checks, so a missing file leaves no text of the previous one for Process
    // to read.
    m_content.Clear();
    m_frames.reset();
    m_times.reset();

    const String absolutePath = RelativeToAbsolute(path);
    if (!FileExists(absolutePath)) {
        Trace(TraceLevel::Error, "StatsReader::StatsReader() Invalid file name %s\n", path);
        return false;
    }

    // The extension alone decides how the content is treated; ReadHeaders accepts nothing but
    // text.
    m_isText = EqualsIgnoreCase(GetFileExtension(absolutePath), u".txt");
    if (!ReadIntoBuffer(absolutePath)) {
        Trace(TraceLevel::Error, "StatsReader::StatsReader() Failure reading file %s into buffer\n", path);
        return false;
    }
    if (!ReadHeaders()) {
        Trace(TraceLevel::Error, "StatsReader::StatsReader() Failure reading headers for file %s\n", path);
        return false;
    }

    // Set after the headers were read, because the summary takes its default name from the last
    // file that opened successfully.
    m_fileName = absolutePath;
    return true;
}

bool StatsReader::ReadIntoBuffer(const String& path)
{
    const ScopedPointer<IFileMapStream> stream(CreateFileMapStream());
    if (!stream) {
        Trace(TraceLevel::Error, "StatsReader::ReadIntoBuffer() CreateFileMapStream faliure\n");
        return false;
    }
    if (!stream->Open(path)) {
        Trace(TraceLevel::Error, "StatsReader::ReadIntoBuffer() Failure opening %s\n", path);
        return false;
    }

    const unsigned int length = stream->GetLength();
    if (length == 0) {
        Trace(TraceLevel::Error, "StatsReader::ReadIntoBuffer() %s is an empty file\n", path);
        return false;
    }
    if (!m_content.Resize(length)) {
        Trace(TraceLevel::Error, "StatsReader::ReadIntoBuffer() %s alloc buffer size %d faliure\n", path, length);
        return false;
    }

    // Read may deliver fewer bytes than asked for. Shrinking the buffer to that number keeps
    // unread bytes out of the parsed text.
    m_content.Resize(stream->Read(m_content.GetWritableData(), length));
    if (m_content.IsEmpty()) {
        Trace(TraceLevel::Error, "StatsReader::ReadIntoBuffer() %s read failure\n", path);
        return false;
    }
    return true;
}

std::string_view StatsReader::GetText() const
{
    // The view does not own the text and ends with the next change to m_content.
    return {reinterpret_cast<const char*>(m_content.GetData()), m_content.GetSize()};
}

bool StatsReader::ReadHeaders()
{
    return m_isText && ReadTextHeaders();
}

bool StatsReader::ReadTextHeaders()
{
    std::string_view text = GetText();
    if (text.empty()) {
        Trace(TraceLevel::Error, "StatsReader::ReadTextHeaders() No buffer data\n");
        return false;
    }

    const std::string_view header = TakePiece(text, '\n');
    if (header.empty())
        return false;

    Fields names;
    SplitFields(header, names);
    m_columnNames.RemoveAll();
    m_lastColumnOfName.clear();
    // The names are all stored before a view of one is taken, since a growing list may move its
    // strings.
    for (const std::string_view name : names)
        m_columnNames.Add(Utf8String::Copy(name));
    for (int column = 0; column < static_cast<int>(m_columnNames.GetCount()); ++column)
        m_lastColumnOfName.insert_or_assign(m_columnNames[column].GetView(), column);
    return true;
}

void StatsReader::IncludeOnlyFrames(int first, int last)
{
    m_frames = {first, last};
}

void StatsReader::IncludeOnlyTime(double first, double last)
{
    m_times = {first, last};
}

bool StatsReader::IncludeFramesWithBoundaries(const String& name, double low, double high)
{
    const int column = FindIndexOfColumn(name);
    // A second call for the same column replaces its range. An unknown name adds no filter and
    // returns false.
    if (column >= 0)
        m_boundaries[column] = {low, high};
    return column >= 0;
}

int StatsReader::FindIndexOfColumn(const String& name) const
{
    const auto found = m_lastColumnOfName.find(Utf8String(name).GetView());
    return found != m_lastColumnOfName.end() ? found->second : -1;
}

int StatsReader::AddColumnToProcess(const String& name)
{
    const int column = FindIndexOfColumn(name);
    return column >= 0 ? m_columnsToProcess.Add(column, {}) : 0;
}

void StatsReader::ProcessAllColumns()
{
    // The index is signed so that the loop can end below 0; without columns it starts at -1 and
    // does nothing.
    for (int column = static_cast<int>(m_columnNames.GetCount()) - 1; column >= 0; --column)
        m_columnsToProcess.Add(column, {});
}

void StatsReader::Process()
{
    std::string_view text = GetText();
    if (text.empty()) {
        Trace(TraceLevel::Error, "StatsReader::Process() No buffer data\n");
        return;
    }

    // Skips the header, which ReadTextHeaders has already turned into column names.
    TakePiece(text, '\n');
    std::string_view line = TakePiece(text, '\n');
    if (line.empty()) {
        Trace(TraceLevel::Error, "StatsReader::Process() No data in file\n");
        return;
    }

    for (Fields fields; !line.empty(); line = TakePiece(text, '\n')) {
        SplitFields(line, fields);
        // A record must have one field per column name, so a line that was cut off is reported and
        // skipped while reading goes on. The second test makes sure that the frame and time fields
        // exist.
        if (fields.GetCount() != m_columnNames.GetCount() || fields.GetCount() <= TimeColumn)
            Trace(TraceLevel::Error, "StatsReader::Process() Invalide frame data\n");
        else if (!ProcessRecord(fields))
            break;
    }

    // Results are stored once the records are read; until then a chosen column reads as 0 unless
    // it has an earlier result.
    for (const auto& [column, sums] : m_columnsToProcess) {
        if (HasColumn(column))
            GetResult(column) = Summarize(sums);
    }
}

/// False for the first record beyond the frame or time filter: the file is in frame order.
bool StatsReader::ProcessRecord(const Fields& fields)
{
    const int frame = m_frames ? ParseInt(fields[FrameColumn], AutomaticBase) : 0;
    const double time = m_times ? ParseValue(fields[TimeColumn]) : 0;
    // Both ends of a filter are included. For frames 10 to 20, frame 9 is skipped, 10 and 20
    // count, and 21 ends the reading.
    if ((m_frames && frame < m_frames->first) || (m_times && time < m_times->first))
        return true;
    if ((m_frames && frame > m_frames->last) || (m_times && time > m_times->last))
        return false;
    // Values follow no order, so a record outside the boundaries is skipped without ending the
    // reading.
    if (!IsWithinBoundaries(fields))
        return true;

    for (auto& [column, sums] : m_columnsToProcess) {
        // OpenFile keeps the chosen columns, so an index may come from a file that had more of
        // them.
        if (!HasColumn(column))
            continue;
        const double value = ParseValue(fields[column]);
        // Count, sum and sum of squares are enough for both results, so the values themselves need
        // not be kept.
        ++sums.count;
        sums.sum += value;
        sums.sumOfSquares += value * value;
    }
    return true;
}

bool StatsReader::IsWithinBoundaries(const Fields& fields) const
{
    for (const auto& [column, range] : m_boundaries) {
        if (!HasColumn(column))
            continue;
        const double value = ParseValue(fields[column]);
        // A record has to lie within the ranges of all filtered columns, limits included.
        if (value < range.first || value > range.last)
            return false;
    }
    return true;
}

StatsReader::Result StatsReader::Summarize(const Sums& sums)
{
    const double average = sums.count > 0 ? sums.sum / sums.count : 0;
    // This is the sample variance, which divides by one less than the count. Values 2, 4 and 6
    // have sum 12, squares 56 and average 4, so the variance is (56 - 48) / 2 = 4 and the
    // deviation 2. A single record gives 0.
    const double variance = sums.count > 1 ? (sums.sumOfSquares - sums.sum * average) / (sums.count - 1) : 0;
    // Rounding can take the variance of a constant column below 0.
    return {average, variance < 0 ? 0 : std::sqrt(variance)};
}

/// The result of a column, which joins the results with zeros the first time.
StatsReader::Result& StatsReader::GetResult(int column)
{
    if (const auto found = m_resultOfColumn.find(column); found != m_resultOfColumn.end())
        return m_results.GetValue(found->second);

    const int index = m_results.Add(column, {});
    if (index < 0) {
        static thread_local Result s_scratch;
        // If the result cannot be stored, the caller still gets a valid reference, reset to zeros.
        // It is per thread, and the next failure overwrites it.
        return s_scratch = {};
    }
    m_resultOfColumn.emplace(column, index);
    return m_results.GetValue(index);
}

double StatsReader::GetAverage(const String& name)
{
    const int column = FindIndexOfColumn(name);
    // An unknown name gives -1. A known column without a result gives 0 and gains an entry, which
    // the summary then lists.
    return column >= 0 ? GetResult(column).average : NoSuchColumn;
}

double StatsReader::GetStandardDeviation(const String& name)
{
    const int column = FindIndexOfColumn(name);
    return column >= 0 ? GetResult(column).standardDeviation : NoSuchColumn;
}

bool StatsReader::WriteSummaryFile()
{
    // For run.txt the summary becomes run_summary.txt in the same folder.
    return WriteSummaryFile(GetFilePathLessExtension(m_fileName) + u"_summary.txt");
}

bool StatsReader::WriteSummaryFile(const String& path)
{
    const ScopedPointer<IFileStream> stream = CreateReportFile(path);
    if (!stream)
        return false;

    Utf8String text;
    OutputLine(text, Utf8String::Format("Raw file: %s", m_fileName));
    text += DescribeFilters();
    OutputLine(text, "");
    OutputLine(text, "Statistic Name  \t\tAverage \t\tStandard Deviation");
    OutputLine(text, "");
    for (const auto& [column, result] : m_results) {
        if (HasColumn(column)) {
            OutputLine(text, Utf8String::Format("%s\t\t%lf\t\t%lf", m_columnNames[column], result.average,
                                                result.standardDeviation));
        }
    }
    WriteReportText(*stream, text);
    return true;
}

Utf8String StatsReader::DescribeFilters() const
{
    Utf8String text;
    if (m_frames)
        OutputLine(text, Utf8String::Format("Data from frames %d to %d", m_frames->first, m_frames->last));
    if (m_times)
        OutputLine(text, Utf8String::Format("Data from run time %lf to %lf", m_times->first, m_times->last));

    for (const auto& [column, range] : m_boundaries) {
        if (!HasColumn(column))
            continue;
        Utf8String line = Utf8String::Format("Data from frames where statistic \"%s\" is at least %lf",
                                             m_columnNames[column], range.first);
        // DBL_MAX as the upper limit means there is none, so the line mentions the lower limit
        // alone.
        if (range.last < DBL_MAX)
            line += Utf8String::Format(" and less than %lf", range.last);
        OutputLine(text, line);
    }
    return text;
}

} // namespace lumora
