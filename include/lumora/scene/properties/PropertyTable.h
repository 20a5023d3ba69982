#pragma once

#include <lumora/scene/properties/AnimatedProperty.h>
#include <lumora/scene/properties/PropertyList.h>

#include <array>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace lumora::zandel {

/// What a row does besides registering its property and copying it into the copy of its owner.
struct PropertyRowKind {
    enum Enum : uint32_t {
        Usual = 0,
        /// Registered as a plain property, so that it never joins the update list: its owner advances it itself.
        OwnUpdate = 1,
        /// Left alone by the table's copy: the owner's copy constructor takes it over in a way of its own.
        OwnCopy = 2,
        /// Left alone by the copy, which starts it at its default.
        Uncopied = 4,
    };
};

/// One property of a class: the id that it is stored under, which is the name hash of its name, and the member that
/// holds it.
template <uint32_t Id, auto Member, uint32_t Kind = PropertyRowKind::Usual>
struct PropertyRow {
    static constexpr uint32_t id = Id;
    static constexpr auto member = Member;
    static constexpr uint32_t kind = Kind;
};

/// The properties that one class adds to those of its base, in the order in which they are registered and stored.
/// Registration, the copy constructor and so `Clone` are all made from it, so a property is named in its class's table
/// and nowhere else:
///
///     using Properties = PropertyTable<PropertyRow<"Volume"_id, &Sound::Volume>,
///                                      PropertyRow<"SoundClipID"_id, &Sound::SoundClipID>>;
///
///     Sound::Sound(const Sound& other) : Node(other)
///     {
///         Properties::Copy(*this, other);
///         Properties::Register(*this, m_propertyList);
///     }
///
/// The table is a type, which the compiler builds. The first object of a class registers its properties one by one;
/// the others take the registry that it arrived at in one step.
template <class... Rows>
class PropertyTable {
public:
    static constexpr size_t Count = sizeof...(Rows);
    static constexpr std::array<uint32_t, Count> Ids{Rows::id...};

    /// `list` is `owner`'s own, and holds what `owner`'s bases registered.
    template <class Owner>
    static void Register(Owner& owner, PropertyList& list)
    {
        // Each object of the class registers alike, so the first one's way through the registries serves the rest;
        // the animated properties still have to learn which list they update through.
        static PropertyList::Route s_route;
        if (list.Follow(s_route, &owner)) {
            (JoinRow<Rows>(owner, list), ...);
            return;
        }
        const void* start = list.GetRouteStart();
        (RegisterRow<Rows>(owner, list), ...);
        list.Learn(s_route, start, &owner);
    }

    /// Gives each property of `to` the value of the one in `from`, and an animated one also its controllers, which
    /// the two then share. For a copy constructor, before `Register`, as a copy-constructed member would have them.
    template <class Owner>
    static void Copy(Owner& to, const Owner& from)
    {
        (CopyRow<Rows>(to, from), ...);
    }

    /// Gives each property of `to` the value of the one in `from`, as its assignment does: an animated one keeps its
    /// own controllers.
    template <class Owner>
    static void Assign(Owner& to, const Owner& from)
    {
        (AssignRow<Rows>(to, from), ...);
    }

    /// Calls `visit(id, property)` for each row, in order.
    template <class Owner, class Visit>
    static void ForEach(Owner& owner, Visit&& visit)
    {
        (visit(Rows::id, owner.*Rows::member), ...);
    }

private:
    static constexpr bool HasDistinctIds()
    {
        for (size_t i = 0; i < Count; ++i) {
            for (size_t j = i + 1; j < Count; ++j) {
                if (Ids[i] == Ids[j])
                    return false;
            }
        }
        return true;
    }
    static_assert(HasDistinctIds(), "two properties of a class are stored under one name");

    template <class Row, class Owner>
    static void RegisterRow(Owner& owner, PropertyList& list)
    {
        auto& property = owner.*Row::member;
        if constexpr ((Row::kind & PropertyRowKind::OwnUpdate) != 0)
            list.Register(Row::id, static_cast<IPropertySerialize*>(&property));
        else
            list.Register(Row::id, &property);
    }

    template <class Row, class Owner>
    static void JoinRow(Owner& owner, PropertyList& list)
    {
        auto& property = owner.*Row::member;
        if constexpr ((Row::kind & PropertyRowKind::OwnUpdate) == 0 &&
                      std::derived_from<std::remove_reference_t<decltype(property)>, Property>)
            property.SetUpdateList(&list);
    }

    static constexpr bool IsCopied(uint32_t kind)
    {
        return (kind & (PropertyRowKind::OwnCopy | PropertyRowKind::Uncopied)) == 0;
    }

    template <class Row, class Owner>
    static void AssignRow(Owner& to, const Owner& from)
    {
        if constexpr (IsCopied(Row::kind))
            to.*Row::member = from.*Row::member;
    }

    template <class Row, class Owner>
    static void CopyRow(Owner& to, const Owner& from)
    {
        if constexpr (IsCopied(Row::kind)) {
            auto& property = to.*Row::member;
            if constexpr (requires { property.CopyFrom(from.*Row::member); })
                property.CopyFrom(from.*Row::member);
            else
                property = from.*Row::member;
        }
    }
};

} // namespace lumora::zandel
