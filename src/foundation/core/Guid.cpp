/*
 * Converts between GUID text and eight 16-bit words, stored in reverse: the first four digits of
 * the text are in word 7.
 */
#include <lumora/foundation/core/Guid.h>

#include <uuid/uuid.h>

#include <bit>
#include <cstdio>

namespace lumora {

Guid::Guid(const char* text)
{
    uint16_t* w = m_words;
    // Scanning stops at the first mismatch, and the words not yet reached keep their initial
    // value.
    if (text)
        std::sscanf(text, "{%4hx%4hx-%4hx-%4hx-%4hx-%4hx%4hx%4hx}", w + 7, w + 6, w + 5, w + 4, w + 3, w + 2, w + 1, w);
}

Guid::Guid(const Utf8String& text) : Guid(Utf8CString(text).Get()) {}

const Guid& Guid::Null()
{
    static constexpr Guid s_null;
    return s_null;
}

Guid Guid::GenerateNew()
{
    uuid_t bytes;
    uuid_generate(bytes);
    return std::bit_cast<Guid>(bytes);
}

String Guid::ToString() const
{
    const uint16_t* w = m_words;
    return String::Format(u"{%04hx%04hx-%04hx-%04hx-%04hx-%04hx%04hx%04hx}", w[7], w[6], w[5], w[4], w[3], w[2], w[1],
                          w[0]);
}

} // namespace lumora
