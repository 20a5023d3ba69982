#include <lumora/foundation/math/TransformStamp.h>

#include <atomic>

namespace lumora {

uint64_t TransformStamp::TakeBlock()
{
    // Blocks are counted from 1, so that no name is `None`.
    static std::atomic<uint64_t> s_blocks = 0;
    return (s_blocks.fetch_add(1, std::memory_order_relaxed) + 1) << CountBits;
}

} // namespace lumora
