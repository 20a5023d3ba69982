#pragma once

#include <lumora/foundation/core/Buffer.h>
#include <lumora/foundation/core/NameHash.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/strings/Encoding.h>

#include <climits>
#include <cstdarg>
#include <string_view>

namespace lumora {

/// Where a search found something, in code units.
struct StringRange {
    static constexpr int NotFound = INT_MIN;

    int index = NotFound;
    int length = NotFound;

    constexpr bool IsFound() const { return index != NotFound; }
    bool operator==(const StringRange&) const = default;
};

/// A string value: a window on a literal, or on a buffer that its copies share until one of them writes.
///
///     String name = u"Title";                   // no allocation: it points at the literal
///     String own = String::Copy(units, count);  // text that will not outlive the string is copied
///     String line = String::Format(u"%s: %d", name, 3);
///     open(Utf8CString(line), O_RDONLY);
///     Utf8String utf8(node.Name.GetValue());   // a property is converted through the string it holds
///
/// Lengths and indexes count code units. The text is not always followed by a zero; see NullTerminate. The null
/// string (no data) is not equal to Empty(), so test with IsEmpty. Threads may share a buffer, but not one string
/// object that is written or terminated.
template <class E>
class ZANDEL_API StringEncoded {
public:
    using Encoding = E;
    using Char = typename E::Char;
    using View = std::basic_string_view<Char>;

    /// The null string.
    constexpr StringEncoded() = default;
    /// Points at zero-terminated text WITHOUT copying it: the text must outlive every copy of the string.
    constexpr StringEncoded(const Char* literal)
        : m_data(literal), m_length(literal ? static_cast<int>(View::traits_type::length(literal)) : 0)
    {
    }
    /// Converts from another encoding; what is ill-formed becomes U+FFFD.
    template <class Other>
    explicit StringEncoded(const StringEncoded<Other>& other)
    {
        Assign(other);
    }

    StringEncoded(const StringEncoded&) = default;
    StringEncoded(StringEncoded&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_buffer(std::move(other.m_buffer)),
          m_length(std::exchange(other.m_length, 0))
    {
    }

    StringEncoded& operator=(const StringEncoded& other) { return *this = StringEncoded(other); }
    StringEncoded& operator=(StringEncoded&& other) noexcept
    {
        m_data = std::exchange(other.m_data, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_buffer = std::move(other.m_buffer);
        return *this;
    }

    /// The empty string that has data.
    static StringEncoded Empty() { return s_terminator; }
    /// A string that owns a copy of the code units. A null pointer gives the null string.
    static StringEncoded Copy(const Char* units, int length);
    static StringEncoded Copy(const Char* terminated) { return Copy(terminated, StringEncoded(terminated).m_length); }
    static StringEncoded Copy(View units);
    /// A string that owns UTF-8 text, converted to this encoding.
    static StringEncoded FromUtf8(std::string_view text);

    /// Formats as qvvsprintf does, into a new string (null without memory). A "%s" takes a string or a
    /// zero-terminated pointer of any encoding; RealFloat and enumerations pass as numbers.
    template <class... Arguments>
    static StringEncoded Format(const StringEncoded& format, const Arguments&... arguments);
    static StringEncoded FormatV(const StringEncoded& format, va_list arguments);

    // Reading

    const Char* GetData() const { return m_data; }
    int GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    bool IsNull() const { return m_data == nullptr; }
    View GetView() const { return View(m_data, static_cast<size_t>(m_length)); }
    /// The code units of the buffer that the string holds; 0 for a literal.
    int GetBufferCount() const { return m_buffer ? m_buffer->GetCount() : 0; }

    /// Decodes at the index and moves it on. 0 at the end; -1 outside the text or for an ill-formed sequence.
    int GetNextChar(int& index) const
    {
        if (!m_data || index < 0 || index > m_length)
            return IllFormedChar;
        return index == m_length ? 0 : DecodeChar(index);
    }
    /// GetNextChar for an index that is known to lie in the text.
    int DecodeChar(int& index) const { return E::GetNextChar(m_data, index, m_length); }
    int GetCharAt(int index) const { return GetNextChar(index); }
    /// Decodes the character that ends at the index and moves to its start. -1, without moving, when none does.
    int GetPrevChar(int& index) const;
    int GetCharacterCount() const;

    /// -1, 0 or 1, by code points. The null string is below all others, and all ill-formed sequences are alike.
    int Compare(const StringEncoded& other) const;
    int CompareNoCase(const StringEncoded& other) const;
    friend bool operator==(const StringEncoded& a, const StringEncoded& b)
    {
        return a.m_length == b.m_length && (a.m_data == b.m_data || a.Compare(b) == 0);
    }

    // Windows, which share the storage

    StringEncoded Substring(int start, int count = INT_MAX) const;
    StringEncoded Left(int count) const { return Substring(0, count); }

    // Searching, by code points; what is sought may be in another encoding

    StringRange FindChar(int codePoint, int start = 0) const;
    StringRange FindLastChar(int codePoint, int start = INT_MAX) const;
    bool ContainsChar(int codePoint) const;

    /// False when either string is null.
    template <class Other>
    bool StartsWith(const StringEncoded<Other>& prefix) const
    {
        return MatchAt(0, prefix).IsFound();
    }
    bool StartsWith(const StringEncoded& prefix) const { return MatchAt(0, prefix).IsFound(); }

    template <class Other>
    StringRange Find(const StringEncoded<Other>& needle, int start = 0) const
    {
        return Search(needle, start);
    }
    StringRange Find(const StringEncoded& needle, int start = 0) const { return Search(needle, start); }

    /// A new string with every occurrence replaced, from left to right. An empty `find` replaces nothing.
    template <class A, class B>
    StringEncoded Replace(const StringEncoded<A>& find, const StringEncoded<B>& replacement) const
    {
        return ReplaceAll(find, StringEncoded(replacement));
    }
    StringEncoded Replace(const StringEncoded& find, const StringEncoded& replacement) const
    {
        return ReplaceAll(find, replacement);
    }

    // Writing; false or null means that there was no memory

    /// Converts from another encoding.
    template <class Other>
    bool Assign(const StringEncoded<Other>& other);
    /// Makes the buffer private, with room for `length` code units and a terminator.
    bool Reserve(int length);
    /// Reserves, sets the length and terminates, so that GetWritableData can fill the string.
    bool SetLength(int length);
    Char* GetWritableData();
    /// Encodes at the index and moves it on, if it fits in the buffer. The length stays.
    void PutNextChar(int& index, int codePoint);

    bool Append(const StringEncoded& other);
    void Append(int codePoint);
    StringEncoded& operator+=(const StringEncoded& other)
    {
        Append(other);
        return *this;
    }
    friend StringEncoded operator+(StringEncoded left, const StringEncoded& right)
    {
        left.Append(right);
        return left;
    }

    /// The data, followed by a zero. Takes a private copy when it is not; a null string gets data.
    const Char* NullTerminate() const;
    /// NullTerminate, then a copy of the string.
    StringEncoded CStr() const
    {
        NullTerminate();
        return *this;
    }

private:
    using Buffer = Buffer_Referenced<Char>;

    static constexpr Char s_terminator[1] = {};

    static StringEncoded FormatPlain(const StringEncoded* format, ...);
    template <class Other>
    bool Convert(const typename Other::Char* units, int length);
    template <class Other>
    StringRange MatchAt(int start, const StringEncoded<Other>& needle) const;
    template <class Other>
    StringRange Search(const StringEncoded<Other>& needle, int start) const;
    template <class Other>
    StringEncoded ReplaceAll(const StringEncoded<Other>& find, const StringEncoded& replacement) const;

    int GetOffset() const { return static_cast<int>(m_data - m_buffer->GetData()); }
    /// The buffer's code units from the start of the window on.
    int GetRoom() const { return m_buffer ? m_buffer->GetCount() - GetOffset() : 0; }
    bool HasPrivateBuffer() const { return m_buffer && m_buffer->IsUnique(); }
    Char* MakeRoom(int length) const;
    Char* GrowInPlace(int length) const;
    Char* MakeRoomToAppend(int count);

    // Terminating a string moves its text but does not change its value.
    mutable const Char* m_data = nullptr;
    mutable Ref<Buffer> m_buffer;
    mutable int m_length = 0;
};

using String = StringEncoded<UTF16Encoding>;
using Utf8String = StringEncoded<UTF8Encoding>;
using JavaString = StringEncoded<JavaEncoding>;

template <class E>
inline constexpr bool IsRelocatable<StringEncoded<E>> = true;

/// The name hash of a string's code points. An empty string gives 0.
ZANDEL_API uint32_t GetClassNameHash(const String& name);

/// False when the lengths differ; otherwise CompareNoCase decides.
ZANDEL_API bool EqualsIgnoreCase(const String& a, const String& b);

/// Holds a string, converted to E if need be, as zero-terminated text. The pointer lives as long as the holder.
template <class E>
class TerminatedString {
public:
    using Char = typename E::Char;

    template <class Other>
    explicit TerminatedString(const StringEncoded<Other>& text) : m_text(text), m_terminated(m_text.NullTerminate())
    {
    }

    const Char* Get() const { return m_terminated; }
    operator const Char*() const { return m_terminated; }
    int GetLength() const { return m_text.GetLength(); }

private:
    StringEncoded<E> m_text;
    const Char* m_terminated;
};

/// Zero-terminated UTF-8, for system calls.
class Utf8CString : public TerminatedString<UTF8Encoding> {
public:
    using TerminatedString::TerminatedString;
};

/// Zero-terminated text of one byte for each code point, with "?" for those that need more.
class ZANDEL_API Latin1CString {
public:
    explicit Latin1CString(const String& text);

    const char* Get() const { return m_bytes.GetData(); }
    operator const char*() const { return Get(); }
    int GetLength() const { return m_bytes.GetLength(); }

private:
    Utf8String m_bytes;
};

namespace detail {

/// Turns an argument of a format in encoding E into a number, a pointer or the holder of terminated text.
template <class E, class T>
auto HoldFormatArgument(const T& argument)
{
    constexpr bool isNarrowText = std::is_convertible_v<const T&, const char*>;
    constexpr bool isWideText = std::is_convertible_v<const T&, const char16_t*>;

    if constexpr (std::is_convertible_v<const T&, const typename E::Char*>) {
        return static_cast<const typename E::Char*>(argument);
    } else if constexpr (isNarrowText || isWideText) {
        using Text = std::conditional_t<isNarrowText, Utf8String, String>;
        const typename Text::Char* text = argument;
        return TerminatedString<E>(text ? StringEncoded<E>(Text(text)) : StringEncoded<E>(Utf8String("(null)")));
    } else if constexpr (requires { typename T::Encoding; }) {
        return TerminatedString<E>(argument);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(argument);
    } else if constexpr (std::is_class_v<T>) {
        return static_cast<double>(argument);
    } else {
        return argument;
    }
}

template <class T>
auto PassFormatArgument(const T& held)
{
    if constexpr (std::is_class_v<T>)
        return held.Get();
    else
        return held;
}

} // namespace detail

template <class E>
template <class... Arguments>
StringEncoded<E> StringEncoded<E>::Format(const StringEncoded& format, const Arguments&... arguments)
{
    return FormatPlain(&format, detail::PassFormatArgument(detail::HoldFormatArgument<E>(arguments))...);
}

} // namespace lumora
