#pragma once

#include <lumora/foundation/core/NameHash.h>

namespace lumora {

/// The key by which engine and back-end name an object (a texture) to each other: the name hash of the low four bytes
/// of its address, lowest first. It holds only while the object lives and is never stored.
inline uint32_t AddressKey(const void* object)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(object);
    return NameHasher().AddWord(static_cast<uint32_t>(address)).GetHash();
}

} // namespace lumora
