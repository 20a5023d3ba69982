#pragma once

#include <lumora/foundation/core/Export.h>

#include <atomic>
#include <cstdint>

namespace lumora::zandel {

/// The total of the texture memory that the back-end has uploaded; the back-end keeps it, from any thread.
class ZANDEL_API TextureMemStats {
public:
    static TextureMemStats* Instance();

    void IncrementTotalLoadedTextureMem(unsigned int bytes) { m_total += bytes; }
    void DecrementTotalLoadedTextureMem(unsigned int bytes) { m_total -= bytes; }
    unsigned int GetTotalLoadedTextureMem() const { return m_total; }

private:
    TextureMemStats() = default;

    std::atomic<uint32_t> m_total = 0;
};

} // namespace lumora::zandel
