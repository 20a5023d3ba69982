#pragma once

#include <lumora/scene/content/Library.h>
#include <lumora/scene/properties/BinaryProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// Encoded audio, shared through `Ref` and kept in the sound-clip library under its `ID`.
/// The engine only carries the format and the bytes; what they mean is up to the platform's `ISoundPlayer`.
class ZANDEL_API SoundClip : public Referenced, public ITraceable {
public:
    static constexpr uint32_t s_ClassNameHash = "SoundClip"_id;
    static constexpr int NoFormat = -1;

    SoundClip();
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;
    ~SoundClip() override;

    void Emit(MemoryTracer* tracer) override;

    bool Save(Serializer& writer);
    bool Load(Deserializer& reader);
    uint32_t GetID() const { return ID; }

    StringProperty Name;
    PrimitiveProperty<int> Format{NoFormat};
    BinaryProperty Waveform;
    ExtendedProperty<unsigned int> ID;
    using Properties =
        PropertyTable<PropertyRow<"Name"_id, &SoundClip::Name>, PropertyRow<"Format"_id, &SoundClip::Format>,
                      PropertyRow<"Waveform"_id, &SoundClip::Waveform>, PropertyRow<"ID"_id, &SoundClip::ID>>;

private:
    PropertyList m_properties;
};

extern template class Library<SoundClip, uint32_t>;

/// The sound clips, by ID.
class ZANDEL_API SoundClipLibrary : public Library<SoundClip, uint32_t> {
public:
    uint32_t GetTypeHash() const override { return "SoundClipLibrary"_id; }
};

} // namespace lumora::zandel
