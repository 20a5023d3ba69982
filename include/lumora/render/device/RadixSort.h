#pragma once

#include <lumora/foundation/core/Export.h>

namespace lumora::zandel {

/// Sorts `count` keys, and the values with them, by their bit patterns taken as unsigned integers. Equal keys keep
/// their order. The two scratch arrays need room for `count` elements.
ZANDEL_API void RadixSortF_8(float* keys, float* scratchKeys, unsigned* values, unsigned* scratchValues,
                             unsigned count);

} // namespace lumora::zandel
