#pragma once

/// Every block class.

#include <lumora/material/blocks/ArithmeticBlocks.h>
#include <lumora/material/blocks/MatrixBlocks.h>
#include <lumora/material/blocks/ShadingBlocks.h>
#include <lumora/material/blocks/VariableBlocks.h>
#include <lumora/material/blocks/VectorBlocks.h>

namespace lumora::zandel {

/// Does nothing: the hashes of all block classes are compile-time constants.
ZANDEL_API void InitializeMaterialBlockClassNameHashes();

} // namespace lumora::zandel
