#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

namespace lumora {

/// The 31-bit hash (djb2) by which content names classes, tags, attributes and properties, one character at a time.
class NameHasher {
public:
    constexpr NameHasher& Add(uint32_t character)
    {
        m_hash = m_hash * Multiplier + character;
        return *this;
    }

    /// The bytes of the word, lowest first.
    constexpr NameHasher& AddWord(uint32_t word)
    {
        for (size_t byte = 0; byte < sizeof(word); ++byte)
            Add(static_cast<uint8_t>(word >> byte * CHAR_BIT));
        return *this;
    }

    constexpr NameHasher& AddText(const char* text)
    {
        for (; *text; ++text)
            Add(static_cast<unsigned char>(*text));
        return *this;
    }

    constexpr uint32_t GetHash() const { return m_hash & Mask; }

private:
    static constexpr uint32_t Seed = 5381;
    static constexpr uint32_t Multiplier = 33;
    static constexpr uint32_t Mask = 0x7FFFFFFF;

    uint32_t m_hash = Seed;
};

/// The name hash of zero-terminated 8-bit text.
constexpr uint32_t ClassNameHash(const char* name)
{
    return NameHasher().AddText(name).GetHash();
}

/// The bit that an id takes in a filter of ids held in one `Word`. Ids that share a bit cannot be told apart, so a
/// clear bit says that no id of that bit is present, and a set one only that one may be.
template <class Word>
constexpr Word GetIdFilterBit(uint32_t id)
{
    return Word(1) << id % (sizeof(Word) * CHAR_BIT);
}

inline namespace literals {

/// "Timeline"_id is the name hash, as a compile-time constant.
#if defined(__clang__) && __clang_major__ < 15
// This compiler leaves a consteval literal in a template unevaluated, and then fails to link.
constexpr uint32_t operator""_id(const char* name, size_t)
#else
consteval uint32_t operator""_id(const char* name, size_t)
#endif
{
    return ClassNameHash(name);
}

} // namespace literals

} // namespace lumora
