// A font's character map.

#include "fuzz/support/Target.h"

#include <lumora/text/fonts/CMAPMapper.h>

#include <climits>

using namespace lumora::zandel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CMAPTable table({data, size});
    const auto mapper = CMAPMapper::createUnicodeMapper(table);
    if (!mapper)
        return 0;

    for (const int character : {INT_MIN, -1, 0, 0xFFFF, 0x10000, 0x10FFFF, INT_MAX})
        mapper->unicodeToGlyph(character);

    // The characters at which something changes stand in the table itself.
    for (size_t offset = 0; offset < size; offset += sizeof(uint16_t)) {
        mapper->unicodeToGlyph(table.U16(offset));
        mapper->unicodeToGlyph(static_cast<int>(table.U32(offset)));
    }
    return 0;
}
