#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora {

/// Starts to bring `size` bytes, at least one, from `address` on into the cache. Only a hint: any address will do.
[[gnu::always_inline]] inline void Prefetch(uintptr_t address, size_t size = 1)
{
    constexpr size_t CacheLine = 64;

#pragma GCC unroll 16
    for (size_t offset = 0; offset < size - 1; offset += CacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(address + offset));
    __builtin_prefetch(reinterpret_cast<const void*>(address + size - 1));

    // g++ drops the calls to a function that does nothing but prefetch.
    asm volatile("");
}

[[gnu::always_inline]] inline void Prefetch(const void* address, size_t size = 1)
{
    Prefetch(reinterpret_cast<uintptr_t>(address), size);
}

/// The same for the members of one object from `first` to `last`, and `extra` bytes behind them.
template <class First, class Last>
[[gnu::always_inline]] inline void PrefetchMembers(const First& first, const Last& last, size_t extra = 0)
{
    Prefetch(&first, reinterpret_cast<const char*>(&last + 1) - reinterpret_cast<const char*>(&first) + extra);
}

} // namespace lumora
