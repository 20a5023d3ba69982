#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/NameHash.h>
#include <lumora/scene/properties/InlineArray.h>
#include <lumora/scene/properties/Property.h>

#include <atomic>

namespace lumora::zandel {

/// An object's properties by id, the name hash of their name, and those of them that have to be advanced each frame.
///
/// It owns none of them: they are members of the same owner, and a copy of the owner registers its own. The order of
/// registration is the stored order. Since the properties lie next to the list, the registry keeps where each one lies
/// from it rather than its address. So every object of a class has the same registry, and shares it: a node stays
/// smaller, and only the first object of a class allocates for its registry.
class ZANDEL_API PropertyList final : public IPropertyUpdateList, public ITraceable {
public:
    /// How much of the list, from its start, `Update` reads for two animated properties.
    static constexpr size_t UpdateStateSize = 48;

    PropertyList();
    ~PropertyList() override;

    /// A property registered under an id that is taken replaces the earlier one, in its place. False for null.
    bool Register(unsigned int id, IPropertySerialize* property);
    /// Also lets the property join and leave this list's update.
    bool Register(unsigned int id, Property* property);

    /// Where a class's registrations, made alike on every object of the class, lead this list: from which registry
    /// to which. The first object of the class finds the way; the others take it in one step.
    class Route {
        friend PropertyList;
        struct Way;
        std::atomic<const Way*> m_way = nullptr;
    };
    /// Takes the registry that `route` leads to, when this list stands where the route begins. False, and nothing
    /// changed, otherwise: then the properties are registered one by one.
    bool Follow(const Route& route, const void* owner);
    /// Where this list stands, as the beginning of a route; null where no route can begin.
    const void* GetRouteStart() const;
    /// Lets `route` lead from `start` to where this list stands now, unless it leads somewhere already or the way
    /// there cannot be shared.
    void Learn(Route& route, const void* start, const void* owner);

    /// Null for an id that is not registered.
    IPropertySerialize* GetProperty(unsigned int id) const;
    /// 0 for a property that is not registered.
    unsigned int GetPropertyId(const IPropertySerialize* property) const;

    /// Writes one "Property" tag for each property into the open tag.
    bool Save(Serializer& writer);
    /// Loads the current tag's "Property" children, passing over unknown ids and values that cannot be read.
    bool Load(Deserializer& reader);
    /// Loads the child with that id into `property`, which need not be registered.
    bool LoadProperty(Deserializer& reader, unsigned int id, IPropertySerialize* property);

    /// Advances the animated properties, among them those that join during the pass.
    void Update(const RealFloat& elapsed, const RealFloat& frame)
    {
        for (uint32_t i = 0; i < m_updateList.GetCount();) {
            if (Property* property = m_updateList[i])
                property->Update(elapsed, frame);

            if (i < m_updateList.GetCount() && !m_updateList[i]) [[unlikely]]
                m_updateList.RemoveAt(i);
            else
                ++i;
        }
    }

    /// Pass the hints of `Property` on to the animated properties.
    void PrefetchControllers() const
    {
        for (const Property* property : m_updateList) {
            if (property)
                property->PrefetchController();
        }
    }

    void PrefetchSamples(float frame) const
    {
        for (const Property* property : m_updateList) {
            if (property)
                property->PrefetchSamples(frame);
        }
    }

    void AddToUpdateList(Property* property) override;
    /// Safe during `Update`.
    void RemoveFromUpdateList(Property* property) override;

    /// Forgets every property.
    void Clear();
    void Emit(MemoryTracer* tracer) override;

private:
    struct [[gnu::packed]] Entry {
        uint32_t id;
        /// How far the property lies from the list, in bytes. A property is aligned to a pointer, so an odd value is
        /// free to mean the index, times two plus one, of a property held in `m_farProperties`.
        int16_t place;
    };

    /// The entries in registration order. One never changes once it is made: a registration moves the list on to the
    /// registry that it makes of the one before, which is made only once.
    struct Registry;

    static constexpr uint32_t InlineUpdates = 4;

    const Entry* Find(uint32_t id);
    /// The place of a property, without `m_farProperties`: odd for one too far away to be given by its distance.
    int16_t GetNearPlace(const IPropertySerialize* property) const;
    IPropertySerialize* GetAt(int16_t place) const;
    /// False when a far property finds no room.
    bool GetPlace(IPropertySerialize* property, int16_t& place);
    void SetRegistry(const Registry* registry);
    const Entry* begin() const;
    const Entry* end() const;

    detail::InlineArray<Property*, InlineUpdates> m_updateList;
    const Registry* m_registry;
    /// The entry behind the one found last. Content and repeated registration both ask for that one next.
    uint32_t m_expected = 0;
    /// The properties that do not lie near the list, which a host's own code may register.
    List<IPropertySerialize*> m_farProperties;
};

} // namespace lumora::zandel
