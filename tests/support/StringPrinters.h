#pragma once

#include <lumora/foundation/strings/String.h>

#include <ostream>
#include <string>

namespace lumora {

/// Lets GoogleTest show a string's text when a comparison fails.
template <class E>
void PrintTo(const StringEncoded<E>& text, std::ostream* stream)
{
    if (text.IsNull())
        *stream << "(null string)";
    else
        *stream << '"' << Utf8String(text).GetView() << '"';
}

namespace test {

/// The text as UTF-8.
template <class E>
std::string ToStdString(const StringEncoded<E>& text)
{
    return std::string(Utf8String(text).GetView());
}

} // namespace test

} // namespace lumora
