/*
 * Keeps the properties of a sound clip in one list that does the saving, loading and memory
 * reports, and instantiates the library that finds clips by number.
 */
#include <lumora/scene/nodes/SoundClip.h>

#include <lumora/scene/content/LibraryDefinitions.h>

namespace lumora::zandel {

template class Library<SoundClip, uint32_t>;

SoundClip::SoundClip()
{
    Properties::Register(*this, m_properties);
}

SoundClip::~SoundClip() = default;

void SoundClip::Emit(MemoryTracer* tracer)
{
    m_properties.Emit(tracer);
}

bool SoundClip::Save(Serializer& writer)
{
    ScopedTag tag(writer, zandelNodeHashValue::Type, s_ClassNameHash);
    // Close is part of the result, so a tag that cannot be ended counts as a failed save.
    return tag && m_properties.Save(writer) && tag.Close();
}

bool SoundClip::Load(Deserializer& reader)
{
    return m_properties.Load(reader);
}

} // namespace lumora::zandel
