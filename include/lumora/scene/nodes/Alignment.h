#pragma once

#include <cstdint>

namespace lumora::zandel {

/// How a node follows, on one axis, a change of its parent's layout size. The values are stored in content.
struct GenericAlignment {
    enum Enum : int8_t {
        Near = 0,    ///< Stays at the left or top edge.
        Center = 1,  ///< Moves by half the change.
        Far = 2,     ///< Moves with the right or bottom edge.
        Stretch = 3, ///< Grows by the change.
    };
};

/// A node's alignment on all three axes.
struct Alignment {
    GenericAlignment::Enum x = GenericAlignment::Near;
    GenericAlignment::Enum y = GenericAlignment::Near;
    GenericAlignment::Enum z = GenericAlignment::Near;
    int8_t unused = 0;

    constexpr bool operator==(const Alignment&) const = default;
};

static_assert(sizeof(Alignment) == 4);

} // namespace lumora::zandel
