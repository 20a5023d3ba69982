#pragma once

#include <lumora/foundation/core/Referenced.h>
#include <lumora/scene/properties/ListProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

namespace lumora::zandel {

/// Which parts of a texture may stretch, and where its content area lies.
///
/// It is shared through `Ref` and kept in the nine-patch library under the ID of the texture that it describes. The
/// pairs come from content or from an image file: they may overlap, be negative or reach outside the texture.
class ZANDEL_API NinePatchInfo : public Referenced {
public:
    static constexpr uint32_t s_ClassNameHash = "NinePatchInfo"_id;

    NinePatchInfo();
    /// Copies everything but the ID.
    NinePatchInfo(const NinePatchInfo& other);
    NinePatchInfo& operator=(const NinePatchInfo&) = delete;
    ~NinePatchInfo() override;

    virtual bool Save(Serializer& writer);
    virtual bool Load(Deserializer& reader);

    uint32_t GetID() const { return ID; }
    /// Whether there is a stretchable segment on both axes.
    bool IsValid() const { return !NinePatchPairX.GetValue().IsEmpty() && !NintPatchPairY.GetValue().IsEmpty(); }
    /// A fingerprint of the pairs and of the margin's whole pixels.
    unsigned int GetHash() const;

    ExtendedProperty<unsigned int> ID;
    /// The stretchable segments, each as (start, length) in pixels of the source image.
    ListProperty<Vector2T<int>> NinePatchPairX;
    ListProperty<Vector2T<int>> NintPatchPairY;
    /// The distance of the content area from each edge.
    RectangleProperty ContentMargin;
    using Properties = PropertyTable<PropertyRow<"ID"_id, &NinePatchInfo::ID, PropertyRowKind::Uncopied>,
                                     PropertyRow<"NinePatchPairX"_id, &NinePatchInfo::NinePatchPairX>,
                                     PropertyRow<"NintPatchPairY"_id, &NinePatchInfo::NintPatchPairY>,
                                     PropertyRow<"ContentMargin"_id, &NinePatchInfo::ContentMargin>>;

private:
    void RegisterNinePatchProperties();

    PropertyList m_properties;
};

} // namespace lumora::zandel
