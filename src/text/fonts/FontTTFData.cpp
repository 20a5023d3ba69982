/*
 * Saves and loads a font file entry through its registered properties, and keeps such entries in a
 * library that FontGenerator searches first.
 */
#include <lumora/text/fonts/FontTTFData.h>

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/scene/content/LibraryDefinitions.h>

namespace lumora::zandel {

FontTTFData::FontTTFData()
{
    Properties::Register(*this, m_properties);
}

bool FontTTFData::Save(Serializer& writer)
{
    ScopedTag tag(writer, "Type"_id, "FontTTFData"_id);
    return tag && m_properties.Save(writer) && tag.Close();
}

bool FontTTFData::Load(Deserializer& reader)
{
    return m_properties.Load(reader);
}

template class Library<FontTTFData, String>;

// Returns true only if the file was appended. Unlike FontLibrary::Add, it turns away an entry that
// cannot be prepared.
bool FontTTFLibrary::Add(FontTTFData* file, bool prepare)
{
    const ScopedLock lock(GetMutex());
    if (!file || Contains(file))
        return false;

    if (prepare && !PrepareEntry(file)) {
        DebugTrace(TraceLevel::Debug, "[FontTTFLibrary] - Unable to prepare entry in library, skipping.\n");
        return false;
    }
    return Append(file);
}

} // namespace lumora::zandel
