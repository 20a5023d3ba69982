#pragma once

#include <lumora/foundation/core/Binary.h>
#include <lumora/foundation/core/Map.h>
#include <lumora/foundation/strings/String.h>

#include <optional>
#include <string_view>
#include <unordered_map>

namespace lumora {

/// Reads a statistics log in text form back and sums its columns up. For one thread at a time.
///
///     StatsReader& reader = StatsReader::Instance();
///     if (reader.OpenFile(u"/data/stats.txt")) {
///         reader.ProcessAllColumns();
///         reader.Process();
///         reader.WriteSummaryFile();
///     }
///
/// The boundaries, the columns to process, their sums and the results are kept by column index, across Process calls
/// and across files.
class ZANDEL_API StatsReader {
public:
    static StatsReader& Instance();

    /// Reads the file and its column names, and turns the frame and time filters off.
    bool OpenFile(const String& path);
    bool ReadIntoBuffer(const String& path);
    /// False unless the file's extension is ".txt".
    bool ReadHeaders();
    bool ReadTextHeaders();

    // All ranges include both ends.

    void IncludeOnlyFrames(int first, int last);
    void IncludeOnlyTime(double first, double last);
    /// False when there is no such column.
    bool IncludeFramesWithBoundaries(const String& name, double low, double high);

    /// The last column of that name, or -1.
    int FindIndexOfColumn(const String& name) const;
    /// The position among the columns to process; 0 also for a name that no column has.
    int AddColumnToProcess(const String& name);
    /// Adds every column, the last one first.
    void ProcessAllColumns();
    void Process();

    /// -1 for a name that no column has. A column that was not processed answers 0, and joins the summary.
    double GetAverage(const String& name);
    double GetStandardDeviation(const String& name);

    /// Writes beside the log, to its name with "_summary.txt" in place of the extension.
    bool WriteSummaryFile();
    bool WriteSummaryFile(const String& path);

private:
    template <class T>
    struct Range {
        T first;
        T last;
    };

    struct Sums {
        int count = 0;
        double sum = 0;
        double sumOfSquares = 0;
    };

    struct Result {
        double average = 0;
        double standardDeviation = 0;
    };

    using Fields = List<std::string_view>;

    std::string_view GetText() const;
    bool HasColumn(int index) const { return static_cast<unsigned int>(index) < m_columnNames.GetCount(); }
    bool ProcessRecord(const Fields& fields);
    bool IsWithinBoundaries(const Fields& fields) const;
    static Result Summarize(const Sums& sums);
    Result& GetResult(int column);
    Utf8String DescribeFilters() const;

    String m_fileName;
    bool m_isText = true;
    Binary m_content;
    List<Utf8String> m_columnNames;
    std::optional<Range<int>> m_frames;
    std::optional<Range<double>> m_times;
    Map<int, Range<double>> m_boundaries;
    Map<int, Sums> m_columnsToProcess;
    Map<int, Result> m_results;
    // A log may have many thousands of columns; these keep finding one from growing with their number.
    std::unordered_map<std::string_view, int> m_lastColumnOfName;
    std::unordered_map<int, int> m_resultOfColumn;
};

} // namespace lumora
