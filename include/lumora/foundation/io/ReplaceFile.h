#pragma once

#include <lumora/foundation/strings/String.h>

#include <initializer_list>
#include <span>

namespace lumora {

/// Makes the file hold `parts`, one after the other, or leaves it as it was. The bytes go to a new file in the same
/// folder, which then takes the old one's name and permissions; whoever has the old one open or mapped keeps its bytes.
ZANDEL_API bool ReplaceFile(const String& path, std::initializer_list<std::span<const unsigned char>> parts);

} // namespace lumora
