#pragma once

#include <lumora/foundation/math/Matrix.h>
#include <lumora/foundation/math/Rectangle.h>

#include <cstdint>

namespace lumora::zandel {

/// The two passes of a scene. The values are bits, so that a node can ask for both.
struct DrawPass {
    enum Enum : uint32_t { None = 0, Transparent = 1, Opaque = 2, Both = Transparent | Opaque };
};

/// What a node recorded about one draw when it was queued; `Node::Draw` gets it back when the scene is replayed.
struct DrawParams {
    enum Flag : uint32_t {
        DepthTest = 1,
        Mesh = 2,
        TwoDimension = 4,
        Batching = 8,
        CullMode1 = 16, ///< A mesh whose cull mode is 1.
        CullMode2 = 32, ///< A mesh whose cull mode is 2.
    };

    static constexpr float NoOrder = -1.0f;

    uint32_t flags = 0;
    /// The draw's depth by its place in the scene, from just below 1 (first) to 0 (last). The opaque and transparent
    /// passes write it just before they draw.
    float order = NoOrder;
    /// The device's viewport when the draw was queued.
    RectangleT<int> viewport;
    Matrix4 worldView;
    Matrix4 projection;
    Matrix4 worldViewProjection;
};

} // namespace lumora::zandel
