/*
 * Stores the ids as a word with their count followed by one word for each id, so three ids take 16
 * bytes. Words are copied as they lie in memory, in the byte order of the machine.
 */
#include <lumora/scene/properties/PropertyOverrideCollection.h>

#include <lumora/foundation/io/MemoryStream.h>

namespace lumora::zandel {

namespace {

bool WriteWord(MemoryStream& stream, uint32_t word)
{
    return stream.Write(reinterpret_cast<const unsigned char*>(&word), sizeof(word)) == sizeof(word);
}

bool ReadWord(MemoryStream& stream, uint32_t& word)
{
    return stream.Read(reinterpret_cast<unsigned char*>(&word), sizeof(word)) == sizeof(word);
}

} // namespace

bool PropertyOverrideCollection::Save(MemoryStream& stream, Node*)
{
    bool written = WriteWord(stream, GetIds().GetCount());
    for (const uint32_t id : GetIds())
        written = written && WriteWord(stream, id);
    return written;
}

bool PropertyOverrideCollection::Load(MemoryStream& stream, Node*)
{
    uint32_t count;
    if (!ReadWord(stream, count))
        return false;

    // Ids join those already held; a short stream or a refused `Add` ends the load and keeps the
    // ids read before it.
    for (uint32_t id; count != 0; --count) {
        if (!ReadWord(stream, id) || !Add(id))
            return false;
    }
    return true;
}

} // namespace lumora::zandel
