#pragma once

#include <lumora/foundation/core/Export.h>
#include <lumora/foundation/diagnostics/ITraceable.h>
#include <lumora/foundation/math/Real.h>

namespace lumora::zandel {

class Deserializer;
class Property;
class Serializer;

/// One piece of an object's stored state. It is a member of its owner, which registers it in a `PropertyList`,
/// and is used only on the thread that drives the owner.
///
/// It is `ITraceable` through its one base so that a property carries a single virtual table pointer.
class ZANDEL_API IPropertySerialize : public ITraceable {
public:
    /// Reads the value from the "Property" tag on which the reader stands; false when it could not.
    virtual bool Load(Deserializer& reader) = 0;
    /// Writes the value into the open "Property" tag.
    virtual bool Save(Serializer& writer) = 0;
};

/// A property that stores and reports nothing.
class ZANDEL_API PropertyBase : public IPropertySerialize {
public:
    bool Load(Deserializer&) override { return true; }
    bool Save(Serializer&) override { return true; }
    void Emit(MemoryTracer*) override {}
};

/// The properties that an owner advances every frame.
class ZANDEL_API IPropertyUpdateList {
public:
    virtual ~IPropertyUpdateList() = default;
    virtual void AddToUpdateList(Property* property) = 0;
    virtual void RemoveFromUpdateList(Property* property) = 0;
};

/// A property that can change by itself from frame to frame.
class ZANDEL_API Property : public PropertyBase {
public:
    virtual void SetUpdateList(IPropertyUpdateList* list) { m_updateList = list; }
    /// Advances to the owner's local frame, `elapsed` after the previous update.
    virtual void Update(const RealFloat& /*elapsed*/, const RealFloat& /*frame*/) {}
    /// Two hints, in this order, that such an update is near: each starts to bring some of its data into the cache.
    virtual void PrefetchController() const {}
    virtual void PrefetchSamples(float /*frame*/) const {}

protected:
    IPropertyUpdateList* m_updateList = nullptr;
};

} // namespace lumora::zandel
