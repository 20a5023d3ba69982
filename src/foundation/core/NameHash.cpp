/*
 * Hashes a class name character by character; an empty name gives 0.
 */
#include <lumora/foundation/core/NameHash.h>

#include <lumora/foundation/strings/String.h>

namespace lumora {

uint32_t GetClassNameHash(const String& name)
{
    if (name.IsEmpty())
        return 0;
    NameHasher hasher;
    // DecodeChar itself advances the index.
    for (int index = 0; index < name.GetLength();)
        hasher.Add(static_cast<uint32_t>(name.DecodeChar(index)));
    return hasher.GetHash();
}

} // namespace lumora
