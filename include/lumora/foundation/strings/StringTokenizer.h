#pragma once

#include <lumora/foundation/core/Function.h>
#include <lumora/foundation/strings/String.h>

namespace lumora {

/// Splits a string at the characters that a predicate accepts. Tokens are windows on the text; nothing is copied.
///
///     for (StringTokenizer lines(text, 0, IsLineBreak, StringTokenizer::KeepEmpty); !lines.IsAtEnd(); lines.Next())
///         Use(lines.GetToken());
///
/// A final delimiter starts no token. Without KeepEmpty, two or more of them give one last, null token.
class ZANDEL_API StringTokenizer {
public:
    enum Flags : int {
        SkipEmpty = 0,
        KeepEmpty = 1, ///< Every delimiter in front of a token yields an empty token.
    };

    /// The first token is ready at once. With the text's length as `start`, this is the end to compare with.
    StringTokenizer(const String& text, int start, const function<bool(int)>& isDelimiter, int flags = SkipEmpty);

    const String& GetToken() const { return m_token; }
    /// Where the search for the current token began, and where the next one will.
    int GetTokenStart() const { return m_tokenStart; }
    int GetPosition() const { return m_position; }
    bool IsAtEnd() const { return m_tokenStart == m_text.GetLength(); }

    /// Moves to the next token; false when that is the end.
    bool Next();

    bool operator==(const StringTokenizer& other) const;

private:
    String m_text;
    int m_position;
    int m_tokenStart;
    String m_token;
    function<bool(int)> m_isDelimiter;
    int m_flags;
};

} // namespace lumora
