#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora {

/// How many bytes `to` lies beyond `from`. An address below `from` comes out as a very large distance, so one
/// unsigned comparison tells whether a pointer lies in a block of memory.
inline uintptr_t ByteDistance(const void* from, const void* to)
{
    return reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from);
}

/// Whether `p` points to one of the `bytes` bytes from `begin` on. False for any pointer when `bytes` is 0.
inline bool PointsInto(const void* begin, size_t bytes, const void* p)
{
    return ByteDistance(begin, p) < bytes;
}

} // namespace lumora
