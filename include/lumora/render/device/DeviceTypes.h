#pragma once

#include <cstdint>

namespace lumora::zandel {

/// The pixel format of a device's surface.
struct DeviceFormat {
    enum Enum : int32_t { None = -1, Rgb565 = 0, Rgb888 = 1, Rgbx8888 = 2, Rgba8888 = 3 };
};

/// What a walk over the scene is for.
struct RenderMode {
    enum Enum : uint32_t { Render = 0, Selection = 1, ShadowMap = 2 };
};

/// How `GraphicsDevice::EndScene` replays the draw lists. Any other value draws nothing.
struct DeviceDrawMode {
    enum Enum : uint32_t {
        BackToFront = 0,           ///< Painter's order, everything blended; needs no depth buffer.
        OpaqueThenTransparent = 1, ///< Opaque draws front to back into the depth buffer, then the rest over them.
    };
};

/// How pixels are read back. The engine only asks for the default; other values are the back-end's.
struct ReadPixelsMode {
    enum Enum : uint32_t { Default = 0 };
};

/// Which requests `GraphicsDevice::ProcessPendingRendering` carries out; other values are the back-end's.
struct PendingRenderingMode {
    enum Enum : uint32_t { All = 0 };
};

} // namespace lumora::zandel
