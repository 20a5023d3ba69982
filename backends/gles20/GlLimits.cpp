/*
 * One table ties each limit's field to its GL enum and text, and reading, naming and comparing all
 * walk it. A field without a row would stay 0 when read and would not be compared.
 */
#include "GlLimits.h"

#include <algorithm>
#include <iterator>

namespace lumora::zandel::gles20 {
namespace {

/// A limit and the name by which GL is asked for it.
struct Limit {
    unsigned GlLimits::*member;
    GLenum name;
    const char* text;
};

// `#name` takes the argument as spelled, so the text is the GL constant's name and not its number.
#define ZANDEL_GL_LIMIT(member, name)                                                                                  \
    Limit                                                                                                              \
    {                                                                                                                  \
        &GlLimits::member, name, #name                                                                                 \
    }
/// Every limit that the device asks, in the order in which a program is held to them.
constexpr Limit Limits[] = {
    ZANDEL_GL_LIMIT(vertexAttributes, GL_MAX_VERTEX_ATTRIBS),
    ZANDEL_GL_LIMIT(vertexUniformVectors, GL_MAX_VERTEX_UNIFORM_VECTORS),
    ZANDEL_GL_LIMIT(fragmentUniformVectors, GL_MAX_FRAGMENT_UNIFORM_VECTORS),
    ZANDEL_GL_LIMIT(varyingVectors, GL_MAX_VARYING_VECTORS),
    ZANDEL_GL_LIMIT(vertexTextureUnits, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS),
    ZANDEL_GL_LIMIT(fragmentTextureUnits, GL_MAX_TEXTURE_IMAGE_UNITS),
    ZANDEL_GL_LIMIT(combinedTextureUnits, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS),
};
#undef ZANDEL_GL_LIMIT

} // namespace

GlLimits GlLimits::Read()
{
    GlLimits limits;
    for (const Limit& limit : Limits) {
        // Stays 0 if the query fails, as GL then writes nothing. A negative answer also becomes 0,
        // since the cast would turn -1 into the largest unsigned value.
        GLint value = 0;
        glGetIntegerv(limit.name, &value);
        limits.*limit.member = static_cast<unsigned>(std::max(value, 0));
    }
    return limits;
}

const char* GetLimitName(unsigned GlLimits::*limit)
{
    const auto found =
        std::find_if(std::begin(Limits), std::end(Limits), [&](const Limit& each) { return each.member == limit; });
    // The text is a string literal, so the caller may keep the pointer; a member that has no row
    // gives null.
    return found != std::end(Limits) ? found->text : nullptr;
}

Excess FindExcess(const ProgramNeeds& needs, const GlLimits& limits)
{
    for (const Limit& limit : Limits) {
        // Needing exactly the limit fits: 8 of 8 passes, while 9 of 8 returns the name with 9 and
        // 8. Later rows are then not looked at.
        if (needs.*limit.member > limits.*limit.member)
            return {limit.text, needs.*limit.member, limits.*limit.member};
    }
    return {};
}

} // namespace lumora::zandel::gles20
