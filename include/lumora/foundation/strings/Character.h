#pragma once

#include <lumora/foundation/core/Export.h>

// Unicode's simple case mappings and classes of one code point.

namespace lumora {

ZANDEL_API int LowerCase(int codePoint);
ZANDEL_API int UpperCase(int codePoint);
ZANDEL_API int TitleCase(int codePoint);
ZANDEL_API int FoldCase(int codePoint);
ZANDEL_API bool IsWhitespace(int codePoint);
/// Line feed and carriage return only.
ZANDEL_API bool IsLineBreak(int codePoint);

} // namespace lumora
