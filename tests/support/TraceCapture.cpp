/*
 * Listens to the engine's trace event from construction to destruction and keeps a copy of each
 * text. The searches work on the list that GetEntries copies under the event's lock, so they hold
 * no lock while they read.
 */
#include "support/TraceCapture.h"

namespace lumora::test {

TraceCapture::TraceCapture(bool debugFlag) : m_previousDebugFlag(Debug::GetDebugFlag())
{
    Debug::OnTrace.Subscribe(this, &TraceCapture::OnTrace);
    Debug::SetDebugFlag(debugFlag);
}

TraceCapture::~TraceCapture()
{
    Debug::SetDebugFlag(m_previousDebugFlag);
    Debug::OnTrace.Unsubscribe(this, &TraceCapture::OnTrace);
}

std::vector<TraceCapture::Entry> TraceCapture::GetEntries() const
{
    const ScopedLock lock(Debug::OnTrace.GetLock());
    return m_entries;
}

std::string TraceCapture::GetText() const
{
    std::string text;
    for (const Entry& entry : GetEntries())
        text += entry.text;
    return text;
}

int TraceCapture::Count(std::string_view part) const
{
    int count = 0;
    // Adds one for a trace that holds the part, however often it does. The default empty part is
    // found in every text, so it counts them all.
    for (const Entry& entry : GetEntries())
        count += entry.text.find(part) != std::string::npos;
    return count;
}

bool TraceCapture::Contains(TraceLevel::Enum level, std::string_view part) const
{
    for (const Entry& entry : GetEntries()) {
        if (entry.level == level && entry.text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

void TraceCapture::Clear()
{
    const ScopedLock lock(Debug::OnTrace.GetLock());
    m_entries.clear();
}

void TraceCapture::OnTrace(TraceLevel::Enum level, const char* text)
{
    // Takes no lock itself. Readers take the event's lock, so this relies on being called with
    // that lock held.
    m_entries.push_back({level, text});
}

} // namespace lumora::test
