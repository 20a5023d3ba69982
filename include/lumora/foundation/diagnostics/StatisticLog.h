#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/strings/String.h>

#include <atomic>
#include <cstdint>

namespace lumora {

/// What Statistics does with a log.
struct StatCategory {
    enum Value : uint32_t {
        BuiltIn = 0,  ///< Never registered.
        Reported = 1, ///< Closed every frame, and written to the statistics log and the report.
        Silent = 2,   ///< Closed every frame, but not written.
    };
};

struct StatType {
    enum Value : uint32_t { Cycles = 0, Count = 1 };
};

/// Whether a log reports the last frame, or everything since it was reset.
struct StatRange {
    enum Value : uint32_t { Frame = 0, Total = 1 };
};

/// The summary of a series of samples; all zero while there are none.
struct ZANDEL_API StatAccumulator {
    int count = 0;
    long long sum = 0;
    double sumOfSquares = 0;
    long long maximum = 0;
    long long minimum = 0;

    void Add(long long sample);
    /// An empty `other` still offers its maximum and minimum of 0.
    void Merge(const StatAccumulator& other);
    double GetAverage() const { return count > 0 ? static_cast<double>(sum) / count : 0; }
};

/// One named statistic. A Reported or Silent log is registered with Statistics for as long as it lives; make and
/// destroy it between frames. A static one is gone before the performance report is written, so keep those that the
/// report should list on the heap.
class ZANDEL_API StatisticLog {
public:
    struct Column {
        uint32_t id;
        String name;
        StatCategory::Value category;
        StatType::Value type;
        StatRange::Value range;
    };

    StatisticLog(StatCategory::Value category, const String& name, StatType::Value type, StatRange::Value range);
    virtual ~StatisticLog();
    StatisticLog(const StatisticLog&) = delete;
    StatisticLog& operator=(const StatisticLog&) = delete;

    virtual void Reset() {}
    virtual void EndFrame() {}
    virtual String GetXMLLogHeader() const;
    virtual String GetXMLLogValue() const { return String::Empty(); }
    virtual String GetTextLogHeader() const;
    virtual String GetTextLogValue() const { return String::Empty(); }
    /// Appends the log's columns.
    virtual void GetColumns(List<Column>&) const {}
    /// Writes one word for each column and moves the cursor past them.
    virtual void GetColumnValues(unsigned int*& /*cursor*/) const {}
    virtual int GetColumnCount() const = 0;
    virtual String GetPerfReportAttributes() const { return String::Empty(); }

    uint32_t GetId() const { return m_id; }
    const String& GetName() const { return m_name; }
    StatCategory::Value GetCategory() const { return m_category; }
    StatType::Value GetType() const { return m_type; }
    StatRange::Value GetRange() const { return m_range; }
    const String& GetTypeString() const;
    String GetPerfReportLine() const;

private:
    const uint32_t m_id;
    const String m_name;
    const StatCategory::Value m_category;
    const StatType::Value m_type;
    const StatRange::Value m_range;
};

/// One number for each frame; T is int. Any thread may change the running value, at the cost of one atomic operation.
template <class T>
class ZANDEL_API ValueLog : public StatisticLog {
public:
    using StatisticLog::StatisticLog;

    void Increment(T amount = 1) { m_runningValue.fetch_add(amount, std::memory_order_relaxed); }
    void SetRunningValue(T value) { m_runningValue.store(value, std::memory_order_relaxed); }
    T GetRunningValue() const { return m_runningValue.load(std::memory_order_relaxed); }
    /// The value with which the last frame was closed.
    T GetFrameValue() const { return m_frameValue.load(std::memory_order_relaxed); }
    /// Of all frame values so far; Reset leaves it alone. For the thread that ends the frames.
    const StatAccumulator& GetAccumulator() const { return m_accumulator; }

    void Reset() override;
    void EndFrame() override;
    String GetXMLLogValue() const override;
    String GetTextLogValue() const override;
    void GetColumns(List<Column>& columns) const override;
    void GetColumnValues(unsigned int*& cursor) const override;
    int GetColumnCount() const override { return 1; }
    virtual String FormatValue(T value) const;

private:
    std::atomic<T> m_runningValue = 0;
    std::atomic<T> m_frameValue = 0;
    StatAccumulator m_accumulator;
};

extern template class ValueLog<int>;

/// A value log whose average, maximum and minimum go into the performance report.
class ZANDEL_API CountLog : public ValueLog<int> {
public:
    using ValueLog::ValueLog;

    String GetPerfReportAttributes() const override;
};

/// Any number of samples for each frame; T is long long. Any thread may add one, under a spin lock.
template <class T>
class ZANDEL_API AggregateLog : public StatisticLog {
public:
    using StatisticLog::StatisticLog;

    void AddSample(T sample);
    /// The samples of all frames that were closed since the last reset.
    StatAccumulator GetTotal() const;
    /// The total or the last frame's samples, as the range says.
    StatAccumulator GetReported() const;

    void Reset() override;
    void EndFrame() override;
    String GetXMLLogValue() const override;

private:
    mutable std::atomic<bool> m_isLocked = false;
    StatAccumulator m_total;
    StatAccumulator m_lastFrame;
    StatAccumulator m_currentFrame;
};

extern template class AggregateLog<long long>;

/// An aggregate log of durations, in the ticks of some clock.
class ZANDEL_API TimeLog : public AggregateLog<long long> {
public:
    /// Adds the time from its construction to its destruction as one sample.
    class [[nodiscard]] Measurement {
    public:
        explicit Measurement(TimeLog& log) : m_log(log), m_start(log.GetTime()) {}
        ~Measurement() { m_log.AddSample(m_log.GetTime() - m_start); }
        Measurement(const Measurement&) = delete;
        Measurement& operator=(const Measurement&) = delete;

    private:
        TimeLog& m_log;
        const long long m_start;
    };

    using AggregateLog::AggregateLog;

    String GetTextLogValue() const override;
    void GetColumns(List<Column>& columns) const override;
    /// The average, the sum and the peak in microseconds, then the number of samples.
    void GetColumnValues(unsigned int*& cursor) const override;
    int GetColumnCount() const override { return 4; }
    String GetPerfReportAttributes() const override;

    virtual double ToSeconds(long long ticks) const = 0;
    virtual long long GetTime() const = 0;
};

/// A time log on the nanosecond clock.
class ZANDEL_API PerformanceTimeLog : public TimeLog {
public:
    using TimeLog::TimeLog;

    double ToSeconds(long long ticks) const override;
    long long GetTime() const override;
};

/// The built-in logs, which live until the process is gone.
namespace stats {
extern ZANDEL_API CountLog& Framerate;
/// For the host to measure its rendering with.
extern ZANDEL_API PerformanceTimeLog& QvHost_FrameRendered;
} // namespace stats

} // namespace lumora
