#pragma once

#include <lumora/foundation/core/Export.h>
#include <lumora/foundation/core/ScopedPointer.h>

#include <cstdint>
#include <span>

namespace lumora::zandel {

/// A view of a font's "cmap" table, or of a piece of it. Fields are big-endian, and one that lies outside reads as 0.
class CMAPTable {
public:
    explicit CMAPTable(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool Holds(size_t size) const { return size <= m_bytes.size(); }
    CMAPTable From(size_t offset) const { return CMAPTable(m_bytes.subspan(Holds(offset) ? offset : m_bytes.size())); }

    uint16_t U16(size_t offset) const { return Holds(offset + 2) ? m_bytes[offset] << 8 | m_bytes[offset + 1] : 0; }
    uint32_t U32(size_t offset) const { return uint32_t(U16(offset)) << 16 | U16(offset + 2); }

private:
    std::span<const uint8_t> m_bytes;
};

/// Maps characters to glyph indices, straight from the bytes of a "cmap" table, which must outlive the mapper.
/// A damaged table gives no mapper or glyph 0. Any thread may use a mapper.
class ZANDEL_API CMAPMapper {
public:
    /// A mapper for the table's Windows Unicode subtable, of format 4 or 12; empty when there is none.
    static ScopedPointer<CMAPMapper> createUnicodeMapper(CMAPTable table);

    /// 0 for a character that the font lacks.
    virtual uint32_t unicodeToGlyph(int character) const = 0;
    virtual ~CMAPMapper() = default;
};

/// The position of the highest set bit; 0 for 0.
constexpr uint32_t highBit(uint32_t value)
{
    return 31 - __builtin_clz(value | 1);
}

} // namespace lumora::zandel
