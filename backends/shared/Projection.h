#pragma once

#include "View.h"

#include <lumora/material/graph/MaterialProperty.h>
#include <lumora/render/device/GraphicsDevice.h>

namespace lumora::zandel::backend {

/// Where a point lands on the device's surface, through its active camera, or a pixel for a unit without one.
WindowPoint ToWindow(GraphicsDevice& device, const Matrix4& world, const Vector4& point);

/// `GraphicsDevice::ProjectCoordinate` and `HitProjection` through the active camera, so a host pushes the cameras of
/// the timelines that it hit-tests. The depth is then the distance in front of that camera.
Vector2 ProjectCoordinate(GraphicsDevice& device, const Matrix4& world, const Vector4& point);
bool HitProjection(GraphicsDevice& device, const Matrix4& world, const Vector3& p0, const Vector3& p1,
                   const Vector3& p2, Vector2& uv, RealFloat& depth);

/// Sets what the engine leaves to whoever draws: the transform, the depth that the order gives (or none), and the
/// premultiplied textures of a premultiplied layer blend.
void CompleteMaterial(MaterialProperty& material, const DrawParams& params, RealFloat zOffset);

} // namespace lumora::zandel::backend
