/*
 * Converts the text of a rule to the type that GetValue asks for; a malformed bool or color is
 * traced and refused, while the number conversions report success for whatever they parse.
 */
#include "text/styles/StyleRule.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/strings/ParseNumber.h>

namespace lumora::zandel {

bool StyleRule::Convert(bool& value) const
{
    if (m_text != u"true" && m_text != u"false") {
        TraceFailure();
        return false;
    }
    value = m_text == u"true";
    return true;
}

bool StyleRule::Convert(int& value) const
{
    value = ParseInt(m_text, 0);
    return true;
}

bool StyleRule::Convert(RealFloat& value) const
{
    value = static_cast<float>(ParseDouble(m_text));
    return true;
}

bool StyleRule::Convert(Color& value) const
{
    constexpr std::string_view Pattern = "#RRGGBB";
    constexpr float ChannelStep = 1.0f / 256;

    const String::View text = m_text.GetView();
    // Only the length and the leading # are checked here.
    if (text.size() != Pattern.size() || text.front() != Pattern.front()) {
        TraceFailure();
        return false;
    }

    const int rgb = ParseInt(text.substr(1), 16);
    // The cast keeps the lowest 8 bits after the shift: #804020 gives 128/256 = 0.5, then 0.25 and
    // 0.125.
    const auto channel = [rgb](int shift) { return static_cast<unsigned char>(rgb >> shift) * ChannelStep; };
    value = Color(channel(16), channel(8), channel(0), 1.0f);
    return true;
}

void StyleRule::TraceFailure() const
{
    DebugTrace(TraceLevel::Debug, "StyleRule Convert %s failure\n", m_text);
}

} // namespace lumora::zandel
