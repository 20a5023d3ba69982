#pragma once

#include "GlesTexture.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/math/Vector.h>

#include <span>

namespace lumora::zandel::gles20 {

/// What a node's render cache draws while the material system is off: its geometry, one colour that multiplies the
/// texels, and the texture, with white in place of a missing one.
struct CachedShape {
    std::span<const Vector3> positions;
    /// Those missing sample the texture's corner at 0, 0.
    std::span<const Vector2> uvs;
    /// Triangles; when empty, the positions make a fan.
    std::span<const unsigned short> indices;
    /// Not multiplied by its alpha, which includes the node's opacity.
    Color color;
    GlesTexture* texture = nullptr;
};

/// Registers the shader-policy manager whose policies draw the render caches of sprites and nine-patch sprites.
void RegisterRenderCaches(ClassFactory& factory);

} // namespace lumora::zandel::gles20
