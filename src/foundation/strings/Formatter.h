#pragma once

#include <cstdarg>

namespace lumora {

/// qvvsprintf, except that it answers the length of the whole output even when that did not fit.
/// -1 is left for an output longer than any string and for argument positions that cannot be, or that are
/// read as two types.
template <class Char>
int mprintf_impl(Char* buffer, unsigned int size, const Char* format, va_list arguments);

} // namespace lumora
