#include "GlLimits.h"

#include <algorithm>

namespace lumora::zandel::gles20 {

GlLimits GlLimits::Read()
{
    const auto read = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return static_cast<unsigned>(std::max(value, 0));
    };
    return {.vertexUniformVectors = read(GL_MAX_VERTEX_UNIFORM_VECTORS),
            .fragmentUniformVectors = read(GL_MAX_FRAGMENT_UNIFORM_VECTORS),
            .varyingVectors = read(GL_MAX_VARYING_VECTORS),
            .vertexTextureUnits = read(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS),
            .fragmentTextureUnits = read(GL_MAX_TEXTURE_IMAGE_UNITS),
            .combinedTextureUnits = read(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS),
            .vertexAttributes = read(GL_MAX_VERTEX_ATTRIBS)};
}

Excess FindExcess(const ProgramNeeds& needs, const GlLimits& limits)
{
    const Excess checks[] = {
        {"GL_MAX_VERTEX_ATTRIBS", needs.vertexAttributes, limits.vertexAttributes},
        {"GL_MAX_VERTEX_UNIFORM_VECTORS", needs.vertexUniformVectors, limits.vertexUniformVectors},
        {"GL_MAX_FRAGMENT_UNIFORM_VECTORS", needs.fragmentUniformVectors, limits.fragmentUniformVectors},
        {"GL_MAX_VARYING_VECTORS", needs.varyingVectors, limits.varyingVectors},
        {"GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS", needs.vertexTextureUnits, limits.vertexTextureUnits},
        {"GL_MAX_TEXTURE_IMAGE_UNITS", needs.fragmentTextureUnits, limits.fragmentTextureUnits},
        {"GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS", needs.vertexTextureUnits + needs.fragmentTextureUnits,
         limits.combinedTextureUnits},
    };
    for (const Excess& check : checks) {
        if (check.needed > check.available)
            return check;
    }
    return {};
}

} // namespace lumora::zandel::gles20
