#pragma once

#include <lumora/scene/content/Library.h>
#include <lumora/scene/properties/BinaryProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// A whole TrueType or OpenType file, carried in content. A font names it by its `FullFaceName`.
class ZANDEL_API FontTTFData : public Referenced {
public:
    FontTTFData();

    virtual bool Save(Serializer& writer);
    virtual bool Load(Deserializer& reader);

    const String& GetID() const { return ID; }

    BinaryProperty Data;
    StringProperty ID;
    using Properties =
        PropertyTable<PropertyRow<"Data"_id, &FontTTFData::Data>, PropertyRow<"ID"_id, &FontTTFData::ID>>;

private:
    PropertyList m_properties;
};

extern template class Library<FontTTFData, String>;

/// The embedded font files, by ID.
class ZANDEL_API FontTTFLibrary : public Library<FontTTFData, String> {
public:
    uint32_t GetTypeHash() const override { return "FontTTFLibrary"_id; }
    bool Add(FontTTFData* file, bool prepare) override;
};

} // namespace lumora::zandel
