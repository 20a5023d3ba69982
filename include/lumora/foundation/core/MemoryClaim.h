#pragma once

#include <lumora/foundation/core/Export.h>

#include <cstddef>
#include <utility>

namespace lumora {

/// A share of the memory for what content only describes: glyph images, soft shadows, nine-patch meshes, snapshots.
///
/// A few bytes of a file can ask for megabytes of those, over and over, so the whole process has one allowance for
/// them, and what goes beyond it is treated like an allocation that failed. Any thread may hold a claim.
class ZANDEL_API MemoryClaim {
public:
    static constexpr size_t Allowance = 256 * 1024 * 1024;

    MemoryClaim() = default;
    MemoryClaim(MemoryClaim&& other) : m_bytes(std::exchange(other.m_bytes, 0)) {}
    ~MemoryClaim() { Resize(0); }

    MemoryClaim& operator=(MemoryClaim&& other)
    {
        std::swap(m_bytes, other.m_bytes);
        return *this;
    }

    size_t GetSize() const { return m_bytes; }

    /// False, with the claim as it was, when the other claims leave no room.
    bool Resize(size_t bytes);

private:
    size_t m_bytes = 0;
};

} // namespace lumora
