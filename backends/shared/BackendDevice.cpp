/*
 * Carries out the device work that does not depend on the graphics API: start-up, resizing,
 * projection and handing over read pixels. Projection is passed on to the free functions of the
 * same names, with this device as their source of camera and viewport. `Submit` is the way in for
 * drawing and ends in the virtual `Draw`.
 */
#include "BackendDevice.h"
#include "Projection.h"
#include "Submit.h"

#include <lumora/render/particles/ParticleSystem.h>
#include <lumora/render/textures/Texture.h>

namespace lumora::zandel::backend {

bool BackendDevice::Initialize(void* window, DeviceFormat::Enum format, const SizeT<int>& size, unsigned flags,
                               const String& cachePath)
{
    return GraphicsDevice::Initialize(window, format, size, flags, cachePath) && ParticleSystem::StaticInit(*this);
}

bool BackendDevice::ResetSize(const SizeT<int>& size)
{
    SetViewport(0, 0, size.width, size.height);
    return GraphicsDevice::ResetSize(size);
}

Vector2 BackendDevice::ProjectCoordinate(const Matrix4& world, const Vector4& point)
{
    return backend::ProjectCoordinate(*this, world, point);
}

bool BackendDevice::HitProjection(const Matrix4& world, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                  Vector2& uv, RealFloat& depth)
{
    return backend::HitProjection(*this, world, p0, p1, p2, uv, depth);
}

// `*texture` is written only on success. `Detach` passes on the reference that `copy` holds, so
// the caller has to release it.
bool BackendDevice::HandOverPicture(int width, int height, const void* rows, int pitch, Texture** texture)
{
    Ref<Texture> copy = Texture::CreateTexture(width, height, TextureFormat::Rgba8888, rows, pitch);
    if (!copy)
        return false;

    copy->Premultiply = true;
    *texture = copy.Detach();
    return true;
}

void Submit(GraphicsDevice& device, const Geometry& geometry, MaterialProperty& material, const DrawParams& params)
{
    // A device of another kind or a material that is not initialized draws nothing, without an
    // error.
    if (BackendDevice* own = BackendDevice::Find(device); own && material.IsInitialized())
        own->Draw(geometry, material, params);
}

} // namespace lumora::zandel::backend
