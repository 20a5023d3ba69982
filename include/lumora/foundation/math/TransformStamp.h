#pragma once

#include <lumora/foundation/core/Export.h>

#include <cstdint>

namespace lumora {

/// Names the matrices that one source (a node's world transform, a device's stack) takes in turn, so that whoever
/// combined one of them can tell later that it is still the same without comparing it.
///
/// No two matrices get the same name, whatever source or thread they come from: a source counts within a block of
/// names that only it holds, and takes a new block from a shared counter when the block runs out.
class ZANDEL_API TransformStamp {
public:
    TransformStamp() = default;
    /// A copy is another source, with names of its own.
    TransformStamp(const TransformStamp&) {}
    TransformStamp& operator=(const TransformStamp&) { return *this; }

    /// Names nothing: never equal to a stamp that was handed out.
    static constexpr uint64_t None = 0;

    /// The name of the matrix the source took last, or `None`.
    uint64_t Get() const { return m_last == Unused ? None : m_last; }

    /// Names the next matrix of this source.
    uint64_t Next()
    {
        if (((m_last + 1) & CountMask) == 0) [[unlikely]]
            m_last = TakeBlock();
        return ++m_last;
    }

private:
    static constexpr int CountBits = 24;
    static constexpr uint64_t CountMask = (uint64_t{1} << CountBits) - 1;
    /// Before the first name: at the end of block 0, which is nobody's.
    static constexpr uint64_t Unused = CountMask;

    /// The first name of a new block, less one.
    static uint64_t TakeBlock();

    uint64_t m_last = Unused;
};

} // namespace lumora
