/*
 * Builds the text of a warning, from a fixed message with an optional addition or from a format
 * with arguments, and traces it with its id.
 */
#include <lumora/foundation/diagnostics/StatlessWarning.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/strings/FormattedPrint.h>

#include <cstdarg>

namespace lumora {

StatlessWarning::~StatlessWarning() = default;

void StatlessWarning::Emit(const String& extra) const
{
    EmitInternal(m_id, extra.IsEmpty() ? m_message : m_message + u" - " + extra);
}

void StatlessWarning::Trigger(void* unused, ...) const
{
    constexpr unsigned int Room = 260;
    char16_t text[Room] = {};
    va_list args;
    // va_start needs a named parameter before the ellipsis, and unused serves as that.
    va_start(args, unused);
    const int length = qvvsprintf(text, Room, m_message.NullTerminate(), args);
    va_end(args);
    EmitInternal(m_id, length > 0 ? String::Copy(text, length) : String::Empty());
}

void StatlessWarning::EmitInternal(WarningId id, const String& text)
{
    constexpr const char* DocumentationBase = "https://zandel.example/perfadvisor/";
    // The id is padded to four digits in both places: 42 appears as 0042.
    DebugTrace(TraceLevel::Warning, "[%04d] PerfAdvisor: %s. Please see %s%04d\n", id, text, DocumentationBase, id);
}

} // namespace lumora
