#pragma once

#include <lumora/render/device/DrawList.h>

// The ways to replay draw lists. A pass is a short-lived object on the stack of `GraphicsDevice::EndScene`. `total` is
// the number of entries in both lists, from which each draw's `DrawParams::order` follows; 0 gives no order.

namespace lumora::zandel {

/// Draws a list front to back, with the depth buffer tested and written and without blending.
class ZANDEL_API OpaquePass {
public:
    explicit OpaquePass(DrawList& list) : m_list(list) {}

    void Draw(GraphicsDevice& device, unsigned total);
    void BeginPass(GraphicsDevice& device);
    void EndPass(GraphicsDevice& device);

private:
    DrawList& m_list;
    bool m_wasBlending = false;
};

/// Draws a list back to front, blended, with the depth buffer tested but not written.
class ZANDEL_API TransparentPass {
public:
    explicit TransparentPass(DrawList& list) : m_list(list) {}

    void Draw(GraphicsDevice& device, unsigned total);
    void BeginPass(GraphicsDevice& device);
    void EndPass(GraphicsDevice& device);

private:
    DrawList& m_list;
    bool m_wasBlending = false;
};

/// Draws both lists in the order the nodes were set up, blended and without a depth buffer. It leaves the device's
/// switches as it set them and does not flush.
class ZANDEL_API BackToFrontPass {
public:
    BackToFrontPass(DrawList& opaque, DrawList& transparent) : m_opaque(opaque), m_transparent(transparent) {}

    void Draw(GraphicsDevice& device);

private:
    DrawList& m_opaque;
    DrawList& m_transparent;
};

} // namespace lumora::zandel
