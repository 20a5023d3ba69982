/*
 * Collects samples while a frame runs and formats the results as text log, XML log and report
 * lines. Samples go into a running value or a current-frame accumulator. EndFrame closes the frame
 * and stores the result where the logging methods read it, so they show finished frames. Value
 * logs rely on relaxed atomics and aggregate logs on a spin lock. Reported and Silent logs
 * register with Statistics as they are constructed.
 */
#include <lumora/foundation/diagnostics/StatisticLog.h>

#include <lumora/foundation/diagnostics/Statistics.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/foundation/threading/Timer.h>

#include <cmath>

namespace lumora {

namespace {

// Zero before dynamic initialisation begins, so logs that are globals in other files can already
// draw ids from it.
std::atomic<uint32_t> s_nextId;

bool IsRegistered(StatCategory::Value category)
{
    return category == StatCategory::Reported || category == StatCategory::Silent;
}

/// Sums that run long enough wrap around.
template <class T>
void AddWrapping(T& sum, T amount)
{
    // The builtin stores the wrapped result for signed types too, where a plain + would be
    // undefined behaviour.
    __builtin_add_overflow(sum, amount, &sum);
}

class ScopedSpinLock {
public:
    explicit ScopedSpinLock(std::atomic<bool>& isLocked) : m_isLocked(isLocked)
    {
        // The holder may have been pre-empted, and then spinning only keeps it waiting.
        constexpr unsigned int AttemptsBetweenSleeps = 20;
        for (unsigned int attempt = 1; m_isLocked.exchange(true, std::memory_order_acquire); ++attempt) {
            // Attempts 20, 40 and so on sleep; the others retry at once. Counting from 1 keeps the
            // first failed attempt from sleeping.
            if (attempt % AttemptsBetweenSleeps == 0)
                Platform::Sleep(1);
        }
    }

    // The release store pairs with the acquire exchange, so the next holder sees what was written
    // under the lock.
    ~ScopedSpinLock() { m_isLocked.store(false, std::memory_order_release); }

private:
    std::atomic<bool>& m_isLocked;
};

String FormatDuration(double seconds)
{
    // Narrowing to float first drops the noise in the last digits of the double:
    // 3.0000000000000004 becomes 3 and is not rounded up to 4.
    const auto roundUp = [](double value) { return SaturateCast<int>(std::ceil(static_cast<float>(value))); };
    if (seconds < 0.001)
        return String::Format(u"%dus", roundUp(seconds * MillisecondsPerSecond * MicrosecondsPerMillisecond));
    // 0.0123 seconds lands here and gives 13ms, while 1.5 seconds falls through and gives 1.50s.
    if (seconds < 1.0)
        return String::Format(u"%dms", roundUp(seconds * MillisecondsPerSecond));
    return String::Format(u"%.2fs", seconds);
}

} // namespace

void StatAccumulator::Add(long long sample)
{
    const double value = static_cast<double>(sample);
    // One sample is merged as an accumulator of its own, so the rules for extremes and wrapping
    // stand in one place. The square is taken in double because it could overflow a long long.
    Merge({.count = 1, .sum = sample, .sumOfSquares = value * value, .maximum = sample, .minimum = sample});
}

void StatAccumulator::Merge(const StatAccumulator& other)
{
    // While this accumulator is empty its extremes belong to no sample, so the other's replace
    // them whatever their sign.
    if (count == 0 || maximum < other.maximum)
        maximum = other.maximum;
    if (count == 0 || other.minimum < minimum)
        minimum = other.minimum;
    // The count changes after the extremes, because both tests above need the old count.
    AddWrapping(count, other.count);
    AddWrapping(sum, other.sum);
    sumOfSquares += other.sumOfSquares;
}

StatisticLog::StatisticLog(StatCategory::Value category, const String& name, StatType::Value type,
                           StatRange::Value range)
    : m_id(s_nextId++), m_name(name), m_category(category), m_type(type), m_range(range)
{
    // Built-in logs stay out: the Statistics constructor may be what creates them, and asking for
    // its instance here would re-enter that initialisation.
    if (IsRegistered(m_category))
        Statistics::Instance().RegisterStat(this);
}

StatisticLog::~StatisticLog()
{
    // Statistics keeps a plain pointer, which has to leave its list before the log is gone.
    if (m_category != StatCategory::BuiltIn)
        Statistics::Instance().UnRegisterStat(this);
}

String StatisticLog::GetXMLLogHeader() const
{
    return String::Format(u"<perfCounter id=\"%d\" name=\"%s\" type=\"%s\"/>", m_id, m_name, GetTypeString());
}

String StatisticLog::GetTextLogHeader() const
{
    return m_name + u"\t";
}

const String& StatisticLog::GetTypeString() const
{
    // Never destroyed: the report is written at exit.
    static const String* const s_names = new String[]{u"Cycles", u"Count", u"UNKNOWN"};
    // Types above Count share the entry after it, so the index stays inside the array.
    return s_names[m_type <= StatType::Count ? m_type : StatType::Count + 1];
}

String StatisticLog::GetPerfReportLine() const
{
    return String::Format(u"<perfCounter id=\"%d\" name=\"%s\" type=\"%s\" %s />", m_id, m_name, GetTypeString(),
                          GetPerfReportAttributes());
}

template <class T>
void ValueLog<T>::Reset()
{
    m_runningValue = 0;
    m_frameValue = 0;
}

template <class T>
void ValueLog<T>::EndFrame()
{
    // Reading and clearing in one exchange loses no update from another thread. Three increments
    // in one frame and two in the next give 3 and 2 for a Frame range, but 3 and 5 for a Total
    // range, which is not cleared.
    if (GetRange() == StatRange::Frame)
        m_frameValue.store(m_runningValue.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
    else if (GetRange() == StatRange::Total)
        m_frameValue.store(GetRunningValue(), std::memory_order_relaxed);
    m_accumulator.Add(GetFrameValue());
}

template <class T>
String ValueLog<T>::GetXMLLogValue() const
{
    return String::Format(u"<m id=\"%d\" v=\"%d\"/>", GetId(), GetFrameValue());
}

template <class T>
String ValueLog<T>::GetTextLogValue() const
{
    return String::Format(u"%d\t", GetFrameValue());
}

template <class T>
void ValueLog<T>::GetColumns(List<Column>& columns) const
{
    columns.Add({GetId(), GetName(), GetCategory(), GetType(), GetRange()});
}

template <class T>
void ValueLog<T>::GetColumnValues(unsigned int*& cursor) const
{
    *cursor++ = static_cast<unsigned int>(GetFrameValue());
}

template <class T>
String ValueLog<T>::FormatValue(T value) const
{
    return String::Format(u"%d", value);
}

// The template bodies are defined here, so a ValueLog of another type needs its own instantiation
// to link.
template class ValueLog<int>;

String CountLog::GetPerfReportAttributes() const
{
    const StatAccumulator& values = GetAccumulator();
    return String::Format(u"avgValue=\"%f\" maxValue=\"%lld\" minValue=\"%lld\"", values.GetAverage(), values.maximum,
                          values.minimum);
}

template <class T>
void AggregateLog<T>::AddSample(T sample)
{
    const ScopedSpinLock lock(m_isLocked);
    m_currentFrame.Add(sample);
}

template <class T>
StatAccumulator AggregateLog<T>::GetTotal() const
{
    // The copy is made under the lock, so sum and count belong together and the caller can format
    // them after the lock is released.
    const ScopedSpinLock lock(m_isLocked);
    return m_total;
}

template <class T>
StatAccumulator AggregateLog<T>::GetReported() const
{
    const ScopedSpinLock lock(m_isLocked);
    return GetRange() == StatRange::Total ? m_total : m_lastFrame;
}

template <class T>
void AggregateLog<T>::Reset()
{
    const ScopedSpinLock lock(m_isLocked);
    m_total = m_lastFrame = m_currentFrame = {};
}

template <class T>
void AggregateLog<T>::EndFrame()
{
    const ScopedSpinLock lock(m_isLocked);
    // The finished frame moves out and an empty one takes its place. Frames with sums 10 and 20
    // leave 20 in m_lastFrame and 30 in m_total.
    m_lastFrame = std::exchange(m_currentFrame, {});
    m_total.Merge(m_lastFrame);
}

template <class T>
String AggregateLog<T>::GetXMLLogValue() const
{
    const StatAccumulator samples = GetReported();
    return String::Format(u"<m id=\"%d\" v=\"%lld\" cc=\"%d\"/>", GetId(), samples.sum, samples.count);
}

template class AggregateLog<long long>;

String TimeLog::GetTextLogValue() const
{
    return String::Format(u"%f\t", ToSeconds(GetReported().sum) * MillisecondsPerSecond);
}

void TimeLog::GetColumns(List<Column>& columns) const
{
    for (const char16_t* suffix : {u" avg", u" total", u" peak"})
        columns.Add({GetId(), GetName() + suffix, GetCategory(), StatType::Cycles, GetRange()});
    columns.Add({GetId(), GetName() + u" calls", GetCategory(), StatType::Count, GetRange()});
}

void TimeLog::GetColumnValues(unsigned int*& cursor) const
{
    const StatAccumulator samples = GetReported();
    // The order has to match GetColumns: average, total, peak, then calls. Times are written in
    // microseconds, so 0.0025 seconds becomes 2500.
    for (const long long ticks : {SaturateCast<long long>(samples.GetAverage()), samples.sum, samples.maximum})
        *cursor++ = SaturateCast<unsigned int>(ToSeconds(ticks) * MillisecondsPerSecond * MicrosecondsPerMillisecond);
    *cursor++ = static_cast<unsigned int>(samples.count);
}

String TimeLog::GetPerfReportAttributes() const
{
    const StatAccumulator total = GetTotal();
    // Without samples there is no average to show; the report line then carries just id, name and
    // type.
    if (total.count < 1)
        return String::Empty();

    const double average = ToSeconds(SaturateCast<long long>(total.GetAverage()));
    return String::Format(u"avgTime=\"%s\" callsPerFrame=\"%d\"", FormatDuration(average), total.count);
}

double PerformanceTimeLog::ToSeconds(long long ticks) const
{
    return Timer::HighPerformanceClock::ToSeconds(ticks);
}

long long PerformanceTimeLog::GetTime() const
{
    return Timer::HighPerformanceClock::GetTime();
}

} // namespace lumora
