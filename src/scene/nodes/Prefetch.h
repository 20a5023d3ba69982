#pragma once

#include <lumora/scene/nodes/Node.h>

// A large scene does not fit into the caches, and drawing reads only a little of each node, too little for the
// processor to guess what comes next. So the drawing passes ask for it a few nodes ahead.

namespace lumora::zandel::prefetch {

/// How many nodes ahead.
constexpr unsigned Distance = 6;

/// The node's virtual table pointer and flags.
inline void Head(const Node* node)
{
    __builtin_prefetch(node);
}

/// The head, and the opacity, masks, effects and matrices with which a transform node begins. For any other node that
/// fetches some bytes in vain.
inline void DrawState(const Node* node)
{
    constexpr uintptr_t CacheLine = 64;
    constexpr uintptr_t Lines = 4;

    Head(node);
    const uintptr_t state = reinterpret_cast<uintptr_t>(node) + sizeof(Node);
#pragma GCC unroll 4
    for (uintptr_t line = 0; line < Lines; ++line)
        __builtin_prefetch(reinterpret_cast<const void*>(state + line * CacheLine));
}

} // namespace lumora::zandel::prefetch
