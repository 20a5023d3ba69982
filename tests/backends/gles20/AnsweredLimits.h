#pragma once

#include <GLES2/gl2.h>

#include <span>
#include <utility>

namespace lumora::test {

/// While it lives, `glGetIntegerv` answers these values for these names, and the driver's for any other: a device
/// made meanwhile reads them as its limits. The program exports `glGetIntegerv` (`ENABLE_EXPORTS`), so that the
/// back-end's calls come here first.
class AnsweredLimits {
public:
    explicit AnsweredLimits(std::span<const std::pair<GLenum, GLint>> answers);
    ~AnsweredLimits();
    AnsweredLimits(const AnsweredLimits&) = delete;
    AnsweredLimits& operator=(const AnsweredLimits&) = delete;
};

/// The least that an ES 2.0 device may have, as the table of implementation limits of ES 2.0 gives them.
inline constexpr std::pair<GLenum, GLint> MinimumLimits[] = {
    {GL_MAX_VERTEX_UNIFORM_VECTORS, 128}, {GL_MAX_FRAGMENT_UNIFORM_VECTORS, 16},
    {GL_MAX_VARYING_VECTORS, 8},          {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 0},
    {GL_MAX_TEXTURE_IMAGE_UNITS, 8},      {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8},
    {GL_MAX_VERTEX_ATTRIBS, 8},
};

} // namespace lumora::test
