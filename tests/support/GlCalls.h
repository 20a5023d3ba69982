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
    /// Textures, buffers, framebuffers, renderbuffers, shaders and programs.
    uint64_t objectsMade = 0;
    uint64_t shaderCompiles = 0;
    /// Texels handed to a texture, whole or in part.
    uint64_t textureUploads = 0;
    /// The bytes of those texels, as their format and type lay them out, without the padding of rows.
    uint64_t textureBytes = 0;
    /// Textures made, and deleted where a context was current: a delete with none current deletes nothing.
    uint64_t texturesMade = 0;
    uint64_t texturesDeleted = 0;
    uint64_t flushes = 0;
    /// Bytes handed to buffers: vertices and indices.
    uint64_t bufferBytes = 0;
    uint64_t attributePointers = 0;
    /// Those that point a slot where it already pointed.
    uint64_t repeatedAttributePointers = 0;
    /// Clears that take in the depth or the stencil.
    uint64_t depthStencilClears = 0;

    GlCalls operator-(const GlCalls& o) const
    {
        return {draws - o.draws,
                programSwitches - o.programSwitches,
                textureBinds - o.textureBinds,
                uniformSets - o.uniformSets,
                objectsMade - o.objectsMade,
                shaderCompiles - o.shaderCompiles,
                textureUploads - o.textureUploads,
                textureBytes - o.textureBytes,
                texturesMade - o.texturesMade,
                texturesDeleted - o.texturesDeleted,
                flushes - o.flushes,
                bufferBytes - o.bufferBytes,
                attributePointers - o.attributePointers,
                repeatedAttributePointers - o.repeatedAttributePointers,
                depthStencilClears - o.depthStencilClears};
    }
};

GlCalls GetGlCalls();

/// What the driver answers to `glGetIntegerv` for `name` in the current context.
int GetGlInteger(unsigned name);

} // namespace lumora::test
