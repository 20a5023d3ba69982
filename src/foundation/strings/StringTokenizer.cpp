#include <lumora/foundation/strings/StringTokenizer.h>

#include <algorithm>

namespace lumora {

namespace {

bool IsSameWindow(const String& a, const String& b)
{
    return a.GetData() == b.GetData() && a.GetLength() == b.GetLength();
}

} // namespace

StringTokenizer::StringTokenizer(const String& text, int start, const function<bool(int)>& isDelimiter, int flags)
    : m_text(text), m_position(std::clamp(start, 0, text.GetLength())), m_tokenStart(m_position),
      m_isDelimiter(isDelimiter), m_flags(flags)
{
    Next();
}

bool StringTokenizer::Next()
{
    m_tokenStart = m_position;
    for (int begin = m_position; m_position < m_text.GetLength();) {
        const int end = m_position;
        if (!m_isDelimiter(m_text.DecodeChar(m_position))) {
            if (m_position < m_text.GetLength())
                continue;
            m_token = m_text.Substring(begin);
            return true;
        }
        if (end > begin || (m_flags & KeepEmpty)) {
            m_token = m_text.Substring(begin, end - begin);
            return true;
        }
        begin = m_position;
    }
    m_token = String();
    return !IsAtEnd();
}

bool StringTokenizer::operator==(const StringTokenizer& other) const
{
    return IsSameWindow(m_text, other.m_text) && m_position == other.m_position && m_tokenStart == other.m_tokenStart &&
           IsSameWindow(m_token, other.m_token);
}

} // namespace lumora
