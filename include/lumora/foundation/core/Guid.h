#pragma once

#include <lumora/foundation/strings/String.h>

#include <cstdint>

namespace lumora {

/// A 128-bit globally unique identifier. Content stores its 16 bytes as they are; its text form,
/// "{00ab00cd-0000-0000-0000-000000000000}", lists them from the last to the first.
class ZANDEL_API Guid {
public:
    static constexpr int WordCount = 8;

    /// The null identifier.
    constexpr Guid() = default;
    /// Parses the text form up to the first mismatch; the words after that are 0.
    explicit Guid(const char* text);
    explicit Guid(const Utf8String& text);

    static const Guid& Null();
    static Guid GenerateNew();

    String ToString() const;
    /// The words in memory order.
    uint16_t GetWord(int index) const { return m_words[index]; }

    bool operator==(const Guid&) const = default;

private:
    uint16_t m_words[WordCount] = {};
};

static_assert(sizeof(Guid) == 16 && std::is_trivially_copyable_v<Guid>);

} // namespace lumora
