#pragma once

#include <lumora/foundation/core/Export.h>

#include <cstdarg>

namespace lumora {

/// The engine's printf, for code units of 8, 16 and 32 bits. It knows no locale and is reentrant.
///
/// Answers the length of the output, or -1 when the output and its terminator do not fit in `size` code units.
/// An empty output writes nothing, not even a terminator. `arguments` is left as it was.
///
/// Unlike the C library's: "%s" and "%c" take code units of the call's own width; "0" pads text too; an unknown
/// conversion (also "%n") prints its letter; and it prints "Inf", "NaN", "0x0" for a null pointer and no sign
/// for negative zero.
ZANDEL_API int qvvsprintf(char* buffer, unsigned int size, const char* format, va_list arguments);
ZANDEL_API int qvvsprintf(char16_t* buffer, unsigned int size, const char16_t* format, va_list arguments);
ZANDEL_API int qvvsprintf(int* buffer, unsigned int size, const int* format, va_list arguments);

} // namespace lumora
