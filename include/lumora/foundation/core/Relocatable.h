#pragma once

#include <type_traits>

namespace lumora {

/// Whether a T may change its address as plain bytes, with no constructor or destructor run.
/// A List grows such elements with realloc, and moves all others one by one.
template <class T>
inline constexpr bool IsRelocatable = std::is_trivially_copyable_v<T>;

} // namespace lumora
