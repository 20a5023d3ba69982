#pragma once

#include <cstdint>

namespace lumora::bench {

/// The GL calls that the back-end made, as this program counts them on their way to the driver.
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

} // namespace lumora::bench
