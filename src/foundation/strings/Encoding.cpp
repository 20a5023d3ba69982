#include <lumora/foundation/strings/Encoding.h>

#include <unicode/utf16.h>

#include <bit>

namespace lumora {

namespace {

constexpr int FirstThreeByteChar = 0x800;
constexpr int FirstSupplementaryChar = 0x10000;

constexpr int ContinuationBits = 6;
constexpr int ContinuationPayload = 0x3F;
constexpr int ContinuationMark = 0x80;
/// Lead bytes announce up to six bytes, although no code point needs more than four.
constexpr int LongestAnnouncedSequence = 6;

constexpr int JavaZeroByteCount = 2;
constexpr int SurrogateByteCount = 3;

int ValidOr(int codePoint, int fallback)
{
    return IsValidCodePoint(codePoint) ? codePoint : fallback;
}

int GetShortestByteCount(int value)
{
    return value < FirstNonAsciiChar ? 1 : value < FirstThreeByteChar ? 2 : value < FirstSupplementaryChar ? 3 : 4;
}

/// The value of one UTF-8 sequence in its shortest form, which may be a surrogate or lie outside Unicode.
int ReadSequence(const char* data, int& index, int length)
{
    const auto lead = static_cast<unsigned char>(data[index++]);
    if (lead < FirstNonAsciiChar)
        return lead;
    const int byteCount = std::countl_one(lead);
    if (byteCount < 2 || byteCount > LongestAnnouncedSequence)
        return IllFormedChar;

    int value = lead & (0xFF >> byteCount);
    for (int i = 1; i < byteCount; ++i) {
        if (index >= length || (static_cast<unsigned char>(data[index]) & ~ContinuationPayload) != ContinuationMark)
            return IllFormedChar;
        value = value << ContinuationBits | (data[index++] & ContinuationPayload);
    }
    return GetShortestByteCount(value) == byteCount ? value : IllFormedChar;
}

void WriteSequence(char* data, int& index, int value, int byteCount)
{
    int shift = (byteCount - 1) * ContinuationBits;
    const int leadMark = byteCount == 1 ? 0 : 0xFF00 >> byteCount;
    data[index++] = static_cast<char>(leadMark | value >> shift);
    while (shift > 0) {
        shift -= ContinuationBits;
        data[index++] = static_cast<char>(ContinuationMark | (value >> shift & ContinuationPayload));
    }
}

bool Fits(int index, int count, int capacity)
{
    return index >= 0 && index <= capacity && count <= capacity - index;
}

} // namespace

int UTF8Encoding::GetElementCount(int codePoint)
{
    return GetShortestByteCount(ValidOr(codePoint, ReplacementChar));
}

int UTF8Encoding::GetNextChar(const Char* data, int& index, int length)
{
    return ValidOr(ReadSequence(data, index, length), IllFormedChar);
}

void UTF8Encoding::PutNextChar(Char* data, int& index, int capacity, int codePoint)
{
    const int count = GetElementCount(codePoint);
    if (Fits(index, count, capacity))
        WriteSequence(data, index, ValidOr(codePoint, ReplacementChar), count);
}

int UTF16Encoding::GetElementCount(int codePoint)
{
    return U16_LENGTH(ValidOr(codePoint, ReplacementChar));
}

int UTF16Encoding::GetNextHighChar(const Char* data, int& index, int length)
{
    int codePoint;
    U16_NEXT(data, index, length, codePoint);
    return ValidOr(codePoint, IllFormedChar);
}

void UTF16Encoding::PutNextChar(Char* data, int& index, int capacity, int codePoint)
{
    codePoint = ValidOr(codePoint, ReplacementChar);
    if (Fits(index, U16_LENGTH(codePoint), capacity))
        U16_APPEND_UNSAFE(data, index, codePoint);
}

int JavaEncoding::GetElementCount(int codePoint)
{
    codePoint = ValidOr(codePoint, ReplacementChar);
    if (codePoint == 0)
        return JavaZeroByteCount;
    return codePoint < FirstSupplementaryChar ? GetShortestByteCount(codePoint) : 2 * SurrogateByteCount;
}

int JavaEncoding::GetNextChar(const Char* data, int& index, int length)
{
    if (length - index >= JavaZeroByteCount && data[index] == '\xC0' && data[index + 1] == '\x80') {
        index += JavaZeroByteCount;
        return 0;
    }
    int value = ReadSequence(data, index, length);
    if (U_IS_SURROGATE(value) && index < length) {
        const int second = ReadSequence(data, index, length);
        if (U16_IS_LEAD(value) && U16_IS_TRAIL(second))
            value = U16_GET_SUPPLEMENTARY(value, second);
    }
    return ValidOr(value, IllFormedChar);
}

void JavaEncoding::PutNextChar(Char* data, int& index, int capacity, int codePoint)
{
    codePoint = ValidOr(codePoint, ReplacementChar);
    const int count = GetElementCount(codePoint);
    if (!Fits(index, count, capacity))
        return;
    if (codePoint < FirstSupplementaryChar) {
        WriteSequence(data, index, codePoint, count);
    } else {
        WriteSequence(data, index, U16_LEAD(codePoint), SurrogateByteCount);
        WriteSequence(data, index, U16_TRAIL(codePoint), SurrogateByteCount);
    }
}

} // namespace lumora
