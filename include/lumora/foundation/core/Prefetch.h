#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora {

/// What the lines are brought in for: a line that is about to be written is fetched ready to be written.
enum class PrefetchFor : int { Reading = 0, Writing = 1 };

namespace detail {

template <int Access>
[[gnu::always_inline]] inline void PrefetchLine(uintptr_t address)
{
    __builtin_prefetch(reinterpret_cast<const void*>(address), Access);
}

} // namespace detail

/// Starts to bring `size` bytes, at least one, from `address` on into the cache. Only a hint: any address will do.
template <PrefetchFor use = PrefetchFor::Reading>
[[gnu::always_inline]] inline void Prefetch(uintptr_t address, size_t size = 1)
{
    constexpr size_t CacheLine = 64;
    constexpr int Access = static_cast<int>(use);

    // One line each from `address` on, and then the last byte. The compiler does not unroll a loop whose bound it
    // learns only after inlining, which would cost three more instructions a line, so the usual few lines are a jump
    // into straight code.
    const size_t last = size - 1;
    const size_t lines = (last + CacheLine - 1) / CacheLine;
    const uintptr_t end = address + lines * CacheLine;
    constexpr auto line = detail::PrefetchLine<Access>;
    switch (lines) {
    default:
        for (uintptr_t at = address; at < end - 16 * CacheLine; at += CacheLine)
            line(at);
        [[fallthrough]];
    // clang-format off
    case 16: line(end - 16 * CacheLine); [[fallthrough]];
    case 15: line(end - 15 * CacheLine); [[fallthrough]];
    case 14: line(end - 14 * CacheLine); [[fallthrough]];
    case 13: line(end - 13 * CacheLine); [[fallthrough]];
    case 12: line(end - 12 * CacheLine); [[fallthrough]];
    case 11: line(end - 11 * CacheLine); [[fallthrough]];
    case 10: line(end - 10 * CacheLine); [[fallthrough]];
    case 9: line(end - 9 * CacheLine); [[fallthrough]];
    case 8: line(end - 8 * CacheLine); [[fallthrough]];
    case 7: line(end - 7 * CacheLine); [[fallthrough]];
    case 6: line(end - 6 * CacheLine); [[fallthrough]];
    case 5: line(end - 5 * CacheLine); [[fallthrough]];
    case 4: line(end - 4 * CacheLine); [[fallthrough]];
    case 3: line(end - 3 * CacheLine); [[fallthrough]];
    case 2: line(end - 2 * CacheLine); [[fallthrough]];
    case 1: line(end - CacheLine); [[fallthrough]];
    case 0: break;
        // clang-format on
    }
    line(address + last);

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
