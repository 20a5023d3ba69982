/*
 * Keeps the sum of all claims within one allowance, without a lock.
 */
#include <lumora/foundation/core/MemoryClaim.h>

#include <atomic>

namespace lumora {

namespace {

constinit std::atomic<size_t> s_claimed = 0;

} // namespace

bool MemoryClaim::Resize(size_t bytes)
{
    if (bytes == m_bytes)
        return true;

    size_t claimed = s_claimed.load(std::memory_order_relaxed);
    do {
        // The bracket is what other claims hold. A failed exchange reloads the total, so it is
        // tested again.
        if (bytes > Allowance - (claimed - m_bytes))
            return false;
    } while (!s_claimed.compare_exchange_weak(claimed, claimed - m_bytes + bytes, std::memory_order_relaxed));

    m_bytes = bytes;
    return true;
}

} // namespace lumora
