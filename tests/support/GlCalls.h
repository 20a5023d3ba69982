#pragma once

#include <cstdint>

namespace lumora::test {

/// The GL calls that the back-end made, as this program counts them on their way to the driver. A program that links
/// this exports its entry points (`ENABLE_EXPORTS`), so that the back-end calls them first.
struct GlCalls {
    uint64_t draws = 0;
    uint64_t programSwitches = 0;
    uint64_t textureBinds = 0;
    uint64_t uniformSets = 0;

    GlCalls operator-(const GlCalls& o) const
    {
        return {draws - o.draws, programSwitches - o.programSwitches, textureBinds - o.textureBinds,
                uniformSets - o.uniformSets};
    }
};

GlCalls GetGlCalls();

} // namespace lumora::test
