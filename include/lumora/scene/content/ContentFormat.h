#pragma once

#include <lumora/foundation/core/Align.h>
#include <lumora/foundation/core/NameHash.h>
#include <lumora/scene/content/ContentVersion.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

/// A content file is a header (magic, version stamp, revision) and one tree of records, all in little-endian words.
namespace lumora::zandel {

static_assert(std::endian::native == std::endian::little, "Content is read in place");

/// "zdl!"
inline constexpr uint32_t ContentMagic = 0x7A646C21;

/// The most tags, the root among them, that may lie inside one another. Loaders recurse, so this bounds their stack.
inline constexpr uint32_t MaxContentDepth = 512;

/// A value that content stores as its bytes in memory.
template <class T>
concept StoredValue = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && alignof(T) <= 4;

/// Reads a value from bytes of any alignment.
template <StoredValue T>
[[gnu::always_inline]] inline T ReadStored(const unsigned char* bytes)
{
    if constexpr (std::is_same_v<T, bool>) {
        return *bytes != 0;
    } else {
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
}

/// The head of one record, where it lies in the content: a tag, which holds records, or an attribute, which holds
/// bytes. The payload follows it, padded with zeros to a multiple of four.
class zandelNode {
public:
    enum Kind : uint32_t { Tag = 1, Attribute = 2 };

    static constexpr uint32_t HeaderSize = 8;
    static constexpr uint32_t KindBits = 4;
    static constexpr uint32_t MaxSize = UINT32_MAX >> KindBits;

    static constexpr uint32_t Pad(uint32_t size) { return AlignUp(size, uint32_t(sizeof(uint32_t))); }

    uint32_t GetKind() const { return ReadStored<uint32_t>(m_kindAndSize) & ((1u << KindBits) - 1); }
    /// The payload's length, without its padding.
    uint32_t GetSize() const { return ReadStored<uint32_t>(m_kindAndSize) >> KindBits; }
    uint32_t GetId() const { return ReadStored<uint32_t>(m_id); }
    const unsigned char* GetPayload() const { return reinterpret_cast<const unsigned char*>(this) + HeaderSize; }

private:
    // Bytes rather than words: a caller's buffer may lie at any address.
    unsigned char m_kindAndSize[4];
    unsigned char m_id[4];
};

static_assert(sizeof(zandelNode) == zandelNode::HeaderSize && alignof(zandelNode) == 1);

/// The ids that nearly every saved class uses.
struct zandelNodeHashValue {
    static constexpr uint32_t Name = "Name"_id;
    static constexpr uint32_t Property = "Property"_id;
    static constexpr uint32_t Type = "Type"_id;
    static constexpr uint32_t ID = "ID"_id;
};

} // namespace lumora::zandel
