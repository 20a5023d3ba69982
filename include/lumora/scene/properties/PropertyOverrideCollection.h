#pragma once

#include <lumora/scene/nodes/NodeUserdata.h>
#include <lumora/scene/properties/PropertyCollection.h>

namespace lumora::zandel {

/// The user data that lists which properties of its node are overridden. It is stored as a count and the ids.
class ZANDEL_API PropertyOverrideCollection : public NodeUserdata, public PropertyCollection {
public:
    static constexpr uint32_t ClassHash = "PropertyOverrideCollection"_id;

    uint32_t GetClassHash() const override { return ClassHash; }
    bool Save(MemoryStream& stream, Node* node) override;
    /// False at a repeated id and at the stream's early end; the ids before it stay.
    bool Load(MemoryStream& stream, Node* node) override;
};

} // namespace lumora::zandel
