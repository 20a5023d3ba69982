#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora {

/// What the lines are brought in for: a line that is about to be written is fetched ready to be written.
enum class PrefetchFor : int { Reading = 0, Writing = 1 };

/// Starts to bring `size` bytes, at least one, from `address` on into the cache. Only a hint: any address will do.
template <PrefetchFor use = PrefetchFor::Reading>
[[gnu::always_inline]] inline void Prefetch(uintptr_t address, size_t size = 1)
{
    constexpr size_t CacheLine = 64;
    constexpr int Access = static_cast<int>(use);

#pragma GCC unroll 16
    for (size_t offset = 0; offset < size - 1; offset += CacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(address + offset), Access);
    __builtin_prefetch(reinterpret_cast<const void*>(address + size - 1), Access);

    // g++ drops the calls to a function that does nothing but prefetch.
    asm volatile("");
}

template <PrefetchFor use = PrefetchFor::Reading>
[[gnu::always_inline]] inline void Prefetch(const void* address, size_t size = 1)
{
    Prefetch<use>(reinterpret_cast<uintptr_t>(address), size);
}

/// The same for the members of one object from `first` to `last`, and `extra` bytes behind them.
template <class First, class Last>
[[gnu::always_inline]] inline void PrefetchMembers(const First& first, const Last& last, size_t extra = 0)
{
    Prefetch(&first, reinterpret_cast<const char*>(&last + 1) - reinterpret_cast<const char*>(&first) + extra);
}

} // namespace lumora
