#include "foundation/strings/FormatReader.h"

namespace lumora::printing {

ArgumentType Conversion::GetArgumentType() const
{
    switch (letter) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return isLong ? ArgumentType::Int64 : ArgumentType::Int;
    case 'D':
    case 'U':
    case 'O':
        return ArgumentType::Int64;
    case 'c':
        return ArgumentType::Int;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        return isLongDouble ? ArgumentType::LongDouble : ArgumentType::Double;
    case 's':
    case 'p':
        return ArgumentType::Pointer;
    default:
        return ArgumentType::None;
    }
}

} // namespace lumora::printing
