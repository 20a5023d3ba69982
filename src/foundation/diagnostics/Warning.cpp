/*
 * Checks the registered warnings at the end of each frame. Warnings enter and leave the registry
 * in their constructor and destructor, and the registry runs from OnFrameEnd, after the logs have
 * closed the frame.
 */
#include <lumora/foundation/diagnostics/Warning.h>

#include <lumora/foundation/diagnostics/Statistics.h>

namespace lumora {

Warning::Warning(StatisticLog& statistic, WarningId id, const String& message)
    : StatlessWarning(id, message), m_statistic(statistic)
{
    WarningRegistry::Instance().Register(this);
}

Warning::~Warning()
{
    WarningRegistry::Instance().Unregister(this);
}

WarningRegistry& WarningRegistry::Instance()
{
    // Never destroyed, so that a warning may go at any time during exit.
    static WarningRegistry& s_instance = *new WarningRegistry;
    return s_instance;
}

WarningRegistry::WarningRegistry()
{
    Statistics::Instance().OnFrameEnd.Subscribe(this, &WarningRegistry::SnapFrame);
}

void WarningRegistry::Register(Warning* warning)
{
    m_warnings.Add(warning);
}

void WarningRegistry::Unregister(Warning* warning)
{
    const int index = m_warnings.IndexOf(warning);
    if (index < 0)
        return;
    m_warnings.RemoveAt(static_cast<unsigned int>(index));
    // With m_next at 3, removing index 1 shifts the next warning to 2, so m_next follows and none
    // is skipped.
    if (index < m_next)
        --m_next;
}

void WarningRegistry::SnapFrame(int)
{
    // The index moves on before Check runs, so a warning may remove itself or others meanwhile.
    for (m_next = 0; m_next < static_cast<int>(m_warnings.GetCount());)
        m_warnings[m_next++]->Check();
}

} // namespace lumora
