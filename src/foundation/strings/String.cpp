#include <lumora/foundation/strings/String.h>

#include "foundation/strings/Formatter.h"

#include <lumora/foundation/core/Pointers.h>
#include <lumora/foundation/strings/Character.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace lumora {

namespace {

/// One code unit of the buffer is kept for the terminator.
constexpr int MaximumLength = INT_MAX - 1;
/// A surrogate pair in the Java encoding.
constexpr int MostUnitsPerChar = 6;

/// Whether the code unit is a whole character that every encoding writes alike.
template <class Char>
bool IsPlainAscii(Char unit)
{
    const auto value = static_cast<std::make_unsigned_t<Char>>(unit);
    return value != 0 && value < FirstNonAsciiChar;
}

template <class E, class Mapping>
int CompareMapped(const StringEncoded<E>& a, const StringEncoded<E>& b, Mapping map)
{
    if (a.IsNull() || b.IsNull())
        return b.IsNull() - a.IsNull();

    const int commonLength = std::min(a.GetLength(), b.GetLength());
    int indexA = 0;
    while (indexA < commonLength && a.GetData()[indexA] == b.GetData()[indexA] && IsPlainAscii(a.GetData()[indexA]))
        ++indexA;

    int indexB = indexA;
    while (indexA < a.GetLength() && indexB < b.GetLength()) {
        const int charA = map(a.DecodeChar(indexA));
        const int charB = map(b.DecodeChar(indexB));
        if (charA != charB)
            return charA < charB ? -1 : 1;
    }
    return (indexA < a.GetLength()) - (indexB < b.GetLength());
}

/// The start of the character that ends at the index; one unit back when that is ill-formed.
template <class E>
int StepBack(const StringEncoded<E>& text, int index)
{
    const int nearStart = std::max(index - MostUnitsPerChar, 0);
    int nearIndex = index - nearStart;
    return text.Substring(nearStart).GetPrevChar(nearIndex) == IllFormedChar ? index - 1 : nearStart + nearIndex;
}

} // namespace

// Making strings

template <class E>
StringEncoded<E> StringEncoded<E>::Copy(const Char* units, int length)
{
    if (!units || length < 0)
        return {};
    if (length == 0)
        return Empty();
    StringEncoded copy;
    copy.m_data = units;
    copy.m_length = length;
    if (!copy.MakeRoom(length))
        return {};
    return copy;
}

template <class E>
StringEncoded<E> StringEncoded<E>::Copy(View units)
{
    return units.size() <= MaximumLength ? Copy(units.data(), static_cast<int>(units.size())) : StringEncoded();
}

template <class E>
StringEncoded<E> StringEncoded<E>::FromUtf8(std::string_view text)
{
    StringEncoded result;
    if (text.size() <= MaximumLength)
        result.template Convert<UTF8Encoding>(text.data(), static_cast<int>(text.size()));
    return result;
}

template <class E>
template <class Other>
bool StringEncoded<E>::Assign(const StringEncoded<Other>& other)
{
    if constexpr (std::is_same_v<E, Other>) {
        *this = other;
        return true;
    } else {
        StringEncoded converted;
        const bool succeeded = other.IsNull() || converted.template Convert<Other>(other.GetData(), other.GetLength());
        *this = std::move(converted);
        return succeeded;
    }
}

/// Fills a null string.
template <class E>
template <class Other>
bool StringEncoded<E>::Convert(const typename Other::Char* units, int length)
{
    if (length == 0) {
        *this = Empty();
        return true;
    }
    const auto* asciiEnd = std::find_if_not(units, units + length, IsPlainAscii<typename Other::Char>);
    const int asciiLength = static_cast<int>(asciiEnd - units);

    int64_t convertedLength = asciiLength;
    for (int index = asciiLength; index < length;)
        convertedLength += E::GetElementCount(Other::GetNextChar(units, index, length));
    Char* data = convertedLength <= MaximumLength ? MakeRoom(static_cast<int>(convertedLength)) : nullptr;
    if (!data)
        return false;

    m_length = static_cast<int>(convertedLength);
    std::copy(units, asciiEnd, data);
    for (int index = asciiLength, written = asciiLength; index < length;)
        E::PutNextChar(data, written, m_length, Other::GetNextChar(units, index, length));
    return true;
}

template <class E>
StringEncoded<E> StringEncoded<E>::FormatPlain(const StringEncoded* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    StringEncoded result = FormatV(*format, arguments);
    va_end(arguments);
    return result;
}

template <class E>
StringEncoded<E> StringEncoded<E>::FormatV(const StringEncoded& format, va_list arguments)
{
    // Most texts fit here. For the others, this first pass measures.
    constexpr int ShortTextSize = 256;
    Char shortText[ShortTextSize];
    const TerminatedString<E> terminated(format);
    const int length = mprintf_impl(shortText, ShortTextSize, terminated.Get(), arguments);
    if (length < ShortTextSize)
        return Copy(shortText, length);

    StringEncoded result;
    if (result.SetLength(length))
        mprintf_impl(result.GetWritableData(), static_cast<unsigned int>(length) + 1, terminated.Get(), arguments);
    return result;
}

// Reading

template <class E>
int StringEncoded<E>::GetPrevChar(int& index) const
{
    if (index <= 0 || index > m_length)
        return IllFormedChar;
    for (int start = index - 1; start >= 0; --start) {
        int end = start;
        const int codePoint = DecodeChar(end);
        if (codePoint == IllFormedChar)
            continue;
        if (end != index)
            break;
        index = start;
        return codePoint;
    }
    return IllFormedChar;
}

template <class E>
int StringEncoded<E>::GetCharacterCount() const
{
    int count = 0;
    for (int index = 0; index < m_length; ++count)
        DecodeChar(index);
    return count;
}

template <class E>
int StringEncoded<E>::Compare(const StringEncoded& other) const
{
    return CompareMapped(*this, other, [](int codePoint) { return codePoint; });
}

template <class E>
int StringEncoded<E>::CompareNoCase(const StringEncoded& other) const
{
    return CompareMapped(*this, other, FoldCase);
}

bool EqualsIgnoreCase(const String& a, const String& b)
{
    return a.GetLength() == b.GetLength() && (a.GetData() == b.GetData() || a.CompareNoCase(b) == 0);
}

template <class E>
StringEncoded<E> StringEncoded<E>::Substring(int start, int count) const
{
    start = std::clamp(start, 0, m_length);
    StringEncoded window = *this;
    window.m_data += start;
    window.m_length = std::clamp(count, 0, m_length - start);
    return window;
}

// Searching

template <class E>
StringRange StringEncoded<E>::FindChar(int codePoint, int start) const
{
    for (int index = std::max(start, 0); index < m_length;) {
        const int position = index;
        if (DecodeChar(index) == codePoint)
            return {position, E::GetElementCount(codePoint)};
    }
    return {};
}

template <class E>
StringRange StringEncoded<E>::FindLastChar(int codePoint, int start) const
{
    for (int index = std::min(start, m_length); index >= 0; index = StepBack(*this, index)) {
        if (GetCharAt(index) == codePoint)
            return {index, E::GetElementCount(codePoint)};
    }
    return {};
}

template <class E>
bool StringEncoded<E>::ContainsChar(int codePoint) const
{
    return FindChar(codePoint).IsFound();
}

template <class E>
template <class Other>
StringRange StringEncoded<E>::MatchAt(int start, const StringEncoded<Other>& needle) const
{
    if (IsNull() || needle.IsNull())
        return {};
    int index = start;
    for (int needleIndex = 0; needleIndex < needle.GetLength();) {
        if (index >= m_length || DecodeChar(index) != needle.DecodeChar(needleIndex))
            return {};
    }
    return {start, index - start};
}

template <class E>
template <class Other>
StringRange StringEncoded<E>::Search(const StringEncoded<Other>& needle, int start) const
{
    for (int index = std::max(start, 0); index < m_length; DecodeChar(index)) {
        if (const StringRange match = MatchAt(index, needle); match.IsFound())
            return match;
    }
    return {};
}

template <class E>
template <class Other>
StringEncoded<E> StringEncoded<E>::ReplaceAll(const StringEncoded<Other>& find, const StringEncoded& replacement) const
{
    StringRange match = Find(find);
    if (find.IsEmpty() || !match.IsFound())
        return *this;

    StringEncoded result;
    int position = 0;
    for (; match.IsFound(); match = Find(find, position)) {
        result.Append(Substring(position, match.index - position));
        result.Append(replacement);
        position = match.index + match.length;
    }
    result.Append(Substring(position));
    return result;
}

// Writing

/// Reserve, answering the writable text. The code units that it adds are zero.
template <class E>
auto StringEncoded<E>::MakeRoom(int length) const -> Char*
{
    length = std::max(length, m_length);
    if (HasPrivateBuffer())
        return length < GetRoom() ? m_buffer->GetWritableData() + GetOffset() : GrowInPlace(length);

    // Out of memory, a string answers that it has no room, as its callers expect, and throws nothing.
    Ref<Buffer> buffer = length <= MaximumLength ? new (std::nothrow) Buffer : nullptr;
    if (!buffer || !buffer->Resize(length + 1))
        return nullptr;
    Char* data = buffer->GetWritableData();
    std::fill(std::copy_n(m_data, m_length, data), data + length + 1, Char());
    m_data = data;
    m_buffer = std::move(buffer);
    return data;
}

template <class E>
auto StringEncoded<E>::GrowInPlace(int length) const -> Char*
{
    const int offset = GetOffset();
    const int oldRoom = GetRoom();
    if (length > MaximumLength - offset)
        return nullptr;
    if (!m_buffer->Resize(offset + length + 1, ResizeMode::GrowOnly)) {
        // The buffer has lost its storage, and the text with it.
        m_data = nullptr;
        m_buffer.Reset();
        m_length = 0;
        return nullptr;
    }
    Char* data = m_buffer->GetWritableData() + offset;
    std::fill(data + oldRoom, data + length + 1, Char());
    m_data = data;
    return data;
}

/// Doubles the room of a string that keeps growing, so that a run of appends takes linear time.
template <class E>
auto StringEncoded<E>::MakeRoomToAppend(int count) -> Char*
{
    if (count > MaximumLength - m_length)
        return nullptr;
    const int length = m_length + count;
    const bool outgrowsItsBuffer = HasPrivateBuffer() && length >= GetRoom();
    return MakeRoom(outgrowsItsBuffer && m_length <= MaximumLength / 2 ? std::max(length, 2 * m_length) : length);
}

template <class E>
bool StringEncoded<E>::Reserve(int length)
{
    return MakeRoom(length) != nullptr;
}

template <class E>
bool StringEncoded<E>::SetLength(int length)
{
    Char* data = length >= 0 ? MakeRoom(length) : nullptr;
    if (!data)
        return false;
    m_length = length;
    data[length] = 0;
    return true;
}

template <class E>
auto StringEncoded<E>::GetWritableData() -> Char*
{
    return MakeRoom(m_length);
}

template <class E>
void StringEncoded<E>::PutNextChar(int& index, int codePoint)
{
    if (Char* data = GetWritableData())
        E::PutNextChar(data, index, GetRoom(), codePoint);
}

template <class E>
bool StringEncoded<E>::Append(const StringEncoded& other)
{
    if (other.IsEmpty())
        return true;
    if (IsEmpty()) {
        *this = other;
        return true;
    }

    // Text from this string's own buffer has to stay where it is until it has been copied.
    const View tail = other.GetView();
    const bool isOwn =
        PointsInto(m_buffer ? m_buffer->GetData() : nullptr, GetBufferCount() * sizeof(Char), tail.data());
    const Ref<Buffer> pinned = isOwn ? m_buffer.Get() : nullptr;

    Char* data = MakeRoomToAppend(other.m_length);
    if (!data)
        return false;
    *std::copy(tail.begin(), tail.end(), data + m_length) = 0;
    m_length += static_cast<int>(tail.size());
    return true;
}

template <class E>
void StringEncoded<E>::Append(int codePoint)
{
    if (Char* data = MakeRoomToAppend(E::GetElementCount(codePoint)))
        E::PutNextChar(data, m_length, GetRoom(), codePoint);
}

template <class E>
auto StringEncoded<E>::NullTerminate() const -> const Char*
{
    if (!m_data)
        m_data = s_terminator;
    // A literal always has a unit after the window, at the latest its own terminator.
    if ((!m_buffer || m_length < GetRoom()) && m_data[m_length] == 0)
        return m_data;
    Char* data = MakeRoom(m_length);
    if (data)
        data[m_length] = 0;
    return data;
}

Latin1CString::Latin1CString(const String& text)
{
    constexpr int LastLatin1Char = 0xFF;
    if (!m_bytes.SetLength(text.GetCharacterCount()))
        return;
    char* bytes = m_bytes.GetWritableData();
    for (int index = 0; index < text.GetLength();) {
        const int codePoint = text.DecodeChar(index);
        *bytes++ = codePoint >= 0 && codePoint <= LastLatin1Char ? static_cast<char>(codePoint) : '?';
    }
}

#define INSTANTIATE_PAIR(E, Other)                                                                                     \
    template bool StringEncoded<E>::Assign(const StringEncoded<Other>&);                                               \
    template StringRange StringEncoded<E>::MatchAt(int, const StringEncoded<Other>&) const;                            \
    template StringRange StringEncoded<E>::Search(const StringEncoded<Other>&, int) const;                             \
    template StringEncoded<E> StringEncoded<E>::ReplaceAll(const StringEncoded<Other>&, const StringEncoded<E>&) const;

#define INSTANTIATE(E)                                                                                                 \
    template class StringEncoded<E>;                                                                                   \
    INSTANTIATE_PAIR(E, UTF8Encoding)                                                                                  \
    INSTANTIATE_PAIR(E, UTF16Encoding)                                                                                 \
    INSTANTIATE_PAIR(E, JavaEncoding)

INSTANTIATE(UTF8Encoding)
INSTANTIATE(UTF16Encoding)
INSTANTIATE(JavaEncoding)

} // namespace lumora
