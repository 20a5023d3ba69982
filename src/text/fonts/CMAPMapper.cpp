/*
 * Translates characters into glyph indexes with the cmap table of a TrueType or OpenType font. A
 * subtable for Windows Unicode is chosen first, and its format then decides which of two mappers
 * reads it. A mapper is handed out only if its record arrays lie completely within the data. Both
 * mappers find a record by its start with the same binary search, then check its end themselves.
 * Characters that no record covers yield glyph 0.
 */
#include <lumora/text/fonts/CMAPMapper.h>

#include <optional>

namespace lumora::zandel {
namespace {

/// The last of `count` ascending records that starts at or before `character`, else the first. Needs count > 0.
template <class GetStart>
uint32_t FindRecord(uint32_t count, int character, GetStart getStart)
{
    // The probe is the largest power of two within the count, so index + probe stays below count.
    // With starts 10, 20, 30, 40, 50 and character 35, the probe is 4 and the index begins at 1;
    // 40 is too large for the step of 2, 30 fits the step of 1, and the result is 2.
    uint32_t probe = 1u << highBit(count);
    uint32_t index = getStart(count - probe) <= character ? count - probe : 0;
    while (probe >>= 1) {
        if (getStart(index + probe) <= character)
            index += probe;
    }
    return index;
}

/// Format 4: four parallel arrays that describe segments of the Basic Multilingual Plane.
/// The search fields of its header only restate the segment count, so they are derived from it and not trusted.
class CMAPFormat4Mapper final : public CMAPMapper {
public:
    static constexpr uint16_t Format = 4;

    // The table stores twice the number of segments, hence the division.
    explicit CMAPFormat4Mapper(CMAPTable encoding) : m_encoding(encoding), m_count(encoding.U16(SegCountX2) / 2) {}

    // IdRangeOffset is the last of the four arrays, so if its end is within the data, the others
    // are too.
    bool IsWhole() const { return m_count > 0 && m_encoding.Holds(Locate(IdRangeOffset, m_count)); }

    uint32_t unicodeToGlyph(int character) const override
    {
        const uint32_t segment = FindRecord(m_count, character, [this](uint32_t i) { return Read(StartCode, i); });
        const int start = Read(StartCode, segment);
        // The search can return a segment that starts after the character or ends before it, so
        // both bounds are tested.
        if (character < start || character > Read(EndCode, segment))
            return 0;

        const int rangeOffset = Read(IdRangeOffset, segment);
        // Without an offset the delta is added modulo 65536: character 65 with a stored delta of
        // 65507 makes 65572, which becomes glyph 36.
        if (rangeOffset == 0)
            return uint16_t(character + Read(IdDelta, segment));

        // The offset counts bytes from the place of its own entry, so the address begins there.
        // Each character after the start moves it on by one word: character 67 in a segment from
        // 65 reads 4 bytes further.
        const int glyph = m_encoding.U16(Locate(IdRangeOffset, segment + character - start) + rangeOffset);
        // A zero in the glyph array means that the glyph is missing, and must not have the delta
        // added.
        return glyph == 0 ? 0 : uint16_t(glyph + Read(IdDelta, segment));
    }

private:
    enum Array { EndCode, StartCode, IdDelta, IdRangeOffset };
    static constexpr size_t SegCountX2 = 6, HeaderSize = 14;

    size_t Locate(Array array, size_t index) const
    {
        // One reserved word follows the end codes and shifts the other arrays. With 2 segments the
        // arrays begin at bytes 14, 20, 24 and 28.
        const size_t reservedWords = array == EndCode ? 0 : 1;
        return HeaderSize + (size_t(array) * m_count + reservedWords + index) * sizeof(uint16_t);
    }

    int Read(Array array, size_t index) const { return m_encoding.U16(Locate(array, index)); }

    CMAPTable m_encoding;
    uint32_t m_count;
};

/// Format 12: groups of consecutive characters with consecutive glyphs.
class CMAPGroupMapper final : public CMAPMapper {
public:
    static constexpr uint16_t Format = 12;

    explicit CMAPGroupMapper(CMAPTable encoding) : m_groups(encoding.From(HeaderSize)), m_count(encoding.U32(Count)) {}

    bool IsWhole() const { return m_count > 0 && m_groups.Holds(m_count * GroupSize); }

    uint32_t unicodeToGlyph(int character) const override
    {
        const uint32_t group = FindRecord(m_count, character, [this](uint32_t i) { return Read(StartCharCode, i); });
        const int start = Read(StartCharCode, group);
        if (character < start || character > Read(EndCharCode, group))
            return 0;
        // Unsigned, so that odd values in a font wrap around instead of overflowing an int. A
        // group from character 100 with glyph 500 maps 105 to 505.
        return uint32_t(Read(StartGlyphID, group)) + uint32_t(character) - uint32_t(start);
    }

private:
    enum Field { StartCharCode = 0, EndCharCode = 4, StartGlyphID = 8 };
    static constexpr size_t Count = 12, HeaderSize = 16, GroupSize = 12;

    int Read(Field field, size_t group) const { return int(m_groups.U32(group * GroupSize + field)); }

    CMAPTable m_groups;
    uint32_t m_count;
};

// Prefers the full repertoire to the Basic Multilingual Plane. Of several records of one kind the
// last counts, and a list that is cut short ends the search with what was found so far.
std::optional<uint32_t> FindUnicodeSubtable(CMAPTable table)
{
    constexpr size_t RecordCount = 2, FirstRecord = 4, RecordSize = 8;
    constexpr size_t PlatformField = 0, EncodingField = 2, OffsetField = 4;
    constexpr uint16_t WindowsPlatform = 3, BmpEncoding = 1, FullEncoding = 10;

    std::optional<uint32_t> bmp, full;
    for (size_t i = 0; i < table.U16(RecordCount); ++i) {
        const CMAPTable record = table.From(FirstRecord + i * RecordSize);
        if (!record.Holds(RecordSize))
            break;
        if (record.U16(PlatformField) != WindowsPlatform)
            continue;
        if (record.U16(EncodingField) == BmpEncoding)
            bmp = record.U32(OffsetField);
        else if (record.U16(EncodingField) == FullEncoding)
            full = record.U32(OffsetField);
    }
    return full ? full : bmp;
}

// Tries the mapper on the stack first and copies it to the heap only if it is whole; otherwise the
// result is null.
template <class Mapper>
ScopedPointer<CMAPMapper> CreateIfWhole(CMAPTable encoding)
{
    const Mapper mapper(encoding);
    return ScopedPointer<CMAPMapper>(mapper.IsWhole() ? new Mapper(mapper) : nullptr);
}

} // namespace

// Null means that the table has no such subtable, that its format is neither 4 nor 12, or that its
// data is incomplete.
ScopedPointer<CMAPMapper> CMAPMapper::createUnicodeMapper(CMAPTable table)
{
    const std::optional<uint32_t> offset = FindUnicodeSubtable(table);
    if (!offset)
        return {};

    // Offsets in the records count from the start of the cmap table, not from the record.
    const CMAPTable encoding = table.From(*offset);
    switch (encoding.U16(0)) {
    case CMAPFormat4Mapper::Format:
        return CreateIfWhole<CMAPFormat4Mapper>(encoding);
    case CMAPGroupMapper::Format:
        return CreateIfWhole<CMAPGroupMapper>(encoding);
    default:
        return {};
    }
}

} // namespace lumora::zandel
