#pragma once

#include <lumora/foundation/strings/String.h>

// Number parsing as in the "C" locale, whatever the process's locale is. All of it reads at most 127 code units, each
// cut to its low 8 bits, stops at the first that does not belong to the number and answers 0 when there is none.

namespace lumora {

/// strtod.
ZANDEL_API double ParseDouble(std::string_view text);
ZANDEL_API double ParseDouble(std::u16string_view text);
template <class E>
double ParseDouble(const StringEncoded<E>& text)
{
    return ParseDouble(text.GetView());
}

/// strtol, saturating at the range of int. Base 0 goes by the prefix: "0x" is hexadecimal and "0" octal.
ZANDEL_API int ParseInt(std::string_view text, int base = 10);
ZANDEL_API int ParseInt(std::u16string_view text, int base = 10);
template <class E>
int ParseInt(const StringEncoded<E>& text, int base = 10)
{
    return ParseInt(text.GetView(), base);
}

/// ParseInt for zero-terminated text. `end`, unless null, is set to the first code unit after the number.
template <class Char>
ZANDEL_API long qvstrtol(const Char* text, std::type_identity_t<Char>** end, int base);

} // namespace lumora
