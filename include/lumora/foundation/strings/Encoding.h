#pragma once

#include <lumora/foundation/core/Export.h>

// The three text encodings. Each has the same three operations:
//
//   GetElementCount(codePoint)                     the code units that the code point takes
//   GetNextChar(data, index, length)               decodes at index < length and moves on by at least one unit
//   PutNextChar(data, index, capacity, codePoint)  encodes at index and moves on, if all of it fits below capacity
//
// What is not a valid code point decodes as IllFormedChar and encodes as ReplacementChar.

namespace lumora {

inline constexpr int IllFormedChar = -1;
inline constexpr int ReplacementChar = 0xFFFD;
inline constexpr int FirstNonAsciiChar = 0x80;
inline constexpr int FirstSurrogate = 0xD800;

/// False for surrogates, non-characters and values outside Unicode.
constexpr bool IsValidCodePoint(int codePoint)
{
    if (codePoint < FirstSurrogate)
        return codePoint >= 0;
    const bool isNonCharacter = (codePoint >= 0xFDD0 && codePoint <= 0xFDEF) || (codePoint & 0xFFFE) == 0xFFFE;
    return codePoint >= 0xE000 && codePoint <= 0x10FFFF && !isNonCharacter;
}

struct ZANDEL_API UTF8Encoding {
    using Char = char;

    static int GetElementCount(int codePoint);
    static int GetNextChar(const Char* data, int& index, int length);
    static void PutNextChar(Char* data, int& index, int capacity, int codePoint);
};

struct ZANDEL_API UTF16Encoding {
    using Char = char16_t;

    static int GetElementCount(int codePoint);
    static int GetNextChar(const Char* data, int& index, int length)
    {
        return data[index] < FirstSurrogate ? data[index++] : GetNextHighChar(data, index, length);
    }
    static void PutNextChar(Char* data, int& index, int capacity, int codePoint);

private:
    static int GetNextHighChar(const Char* data, int& index, int length);
};

/// The modified UTF-8 of the Java Native Interface: U+0000 takes two bytes, and each half of a surrogate pair three.
struct ZANDEL_API JavaEncoding {
    using Char = char;

    static int GetElementCount(int codePoint);
    static int GetNextChar(const Char* data, int& index, int length);
    static void PutNextChar(Char* data, int& index, int capacity, int codePoint);
};

} // namespace lumora
