#include <lumora/foundation/strings/Character.h>

#include <unicode/uchar.h>

namespace lumora {

int LowerCase(int codePoint)
{
    return u_tolower(codePoint);
}

int UpperCase(int codePoint)
{
    return u_toupper(codePoint);
}

int TitleCase(int codePoint)
{
    return u_totitle(codePoint);
}

int FoldCase(int codePoint)
{
    return u_foldCase(codePoint, U_FOLD_CASE_DEFAULT);
}

bool IsWhitespace(int codePoint)
{
    return u_isspace(codePoint);
}

bool IsLineBreak(int codePoint)
{
    return codePoint == '\n' || codePoint == '\r';
}

} // namespace lumora
