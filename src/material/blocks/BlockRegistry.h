#pragma once

#include <cstdint>

namespace lumora {
class IClassFactory;
}

namespace lumora::zandel {

/// Registers the block classes that are no templates, but for the shadow map.
void RegisterPlainMaterialBlocks(IClassFactory& factory);
/// Registers the instances of the block templates, and then the shadow map.
void RegisterTypedMaterialBlocks(IClassFactory& factory);

/// The hash of the block class that a "Type" in content stands for; 0 when it names no block.
uint32_t FindStoredBlockClass(uint32_t type);

} // namespace lumora::zandel
