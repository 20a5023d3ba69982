#pragma once

#include <GLES2/gl2.h>

namespace lumora::zandel::gles20 {

/// The limits of the context that a program relies on, asked once when the device starts; or what the shaders of a
/// program take of them, counted as GLSL ES 1.00 packs them (uniforms and varyings in rows of four components). A
/// program is held to them before the driver sees it: GL leaves what happens beyond them to the driver, and some
/// drivers crash.
struct GlLimits {
    unsigned vertexUniformVectors = 0;
    unsigned fragmentUniformVectors = 0;
    unsigned varyingVectors = 0;
    unsigned vertexTextureUnits = 0;
    unsigned fragmentTextureUnits = 0;
    /// Both shaders together; a unit that both sample counts twice.
    unsigned combinedTextureUnits = 0;
    unsigned vertexAttributes = 0;

    /// Those of the context that is current.
    static GlLimits Read();
};

/// What the shaders of a program take of the device, limit by limit.
using ProgramNeeds = GlLimits;

/// The name by which GL is asked for a limit.
const char* GetLimitName(unsigned GlLimits::*limit);

/// A limit that a program passes: its GL name, what the program needs and what the device has.
struct Excess {
    const char* limit = nullptr;
    unsigned needed = 0;
    unsigned available = 0;

    explicit operator bool() const { return limit != nullptr; }
};

/// The first limit that the needs pass; empty when they fit.
Excess FindExcess(const ProgramNeeds& needs, const GlLimits& limits);

} // namespace lumora::zandel::gles20
