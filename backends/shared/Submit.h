#pragma once

#include "Geometry.h"

#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/render/device/GraphicsDevice.h>

#include <vector>

namespace lumora::zandel::backend {

/// Draws at once, on the render thread, through the device's `BackendDevice::Draw`. It does nothing on another kind of
/// device, or without a material.
void Submit(GraphicsDevice& device, const Geometry& geometry, MaterialProperty& material, const DrawParams& params);

} // namespace lumora::zandel::backend
