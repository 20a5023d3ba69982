#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/diagnostics/StatlessWarning.h>

namespace lumora {

class StatisticLog;

/// Performance advice that watches a statistic. For as long as it lives it is checked at the end of every frame.
/// Make and destroy it on the thread that ends the frames, or while none is running.
class ZANDEL_API Warning : public StatlessWarning {
public:
    /// `statistic` outlives the warning.
    Warning(StatisticLog& statistic, WarningId id, const String& message);
    ~Warning() override;
    Warning(const Warning&) = delete;
    Warning& operator=(const Warning&) = delete;

    /// Looks at the statistic, and calls Emit or Trigger when there is something to say.
    virtual void Check() = 0;

    StatisticLog& GetStatistic() const { return m_statistic; }

private:
    StatisticLog& m_statistic;
};

/// The warnings that exist, in the order of their construction. It owns none of them and has no lock.
class ZANDEL_API WarningRegistry {
public:
    static WarningRegistry& Instance();

    void Register(Warning* warning);
    void Unregister(Warning* warning);
    /// Checks every warning. Subscribed to Statistics::OnFrameEnd.
    void SnapFrame(int frame);

private:
    WarningRegistry();

    List<Warning*> m_warnings;
    /// During SnapFrame, the index of the warning to check next.
    int m_next = 0;
};

} // namespace lumora
