#include "BackendDevice.h"
#include "Projection.h"
#include "Submit.h"

#include <lumora/render/particles/ParticleSystem.h>
#include <lumora/render/textures/Texture.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace lumora::zandel::backend {
namespace {

/// The devices of this back-end that exist: a node may be drawn on another kind, which is told apart by its address
/// rather than by asking the type system on every draw.
struct LiveDevices {
    std::mutex mutex;
    std::vector<const GraphicsDevice*> devices;
};

LiveDevices& GetLiveDevices()
{
    static LiveDevices live;
    return live;
}

} // namespace

BackendDevice::BackendDevice()
{
    LiveDevices& live = GetLiveDevices();
    const std::lock_guard lock(live.mutex);
    live.devices.push_back(this);
}

BackendDevice::~BackendDevice()
{
    LiveDevices& live = GetLiveDevices();
    const std::lock_guard lock(live.mutex);
    std::erase(live.devices, static_cast<const GraphicsDevice*>(this));
}

BackendDevice* BackendDevice::Find(GraphicsDevice& device)
{
    LiveDevices& live = GetLiveDevices();
    const std::lock_guard lock(live.mutex);
    const bool isOwn = std::find(live.devices.begin(), live.devices.end(), &device) != live.devices.end();
    return isOwn ? static_cast<BackendDevice*>(&device) : nullptr;
}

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
    if (BackendDevice* own = BackendDevice::Find(device); own && material.IsInitialized())
        own->Draw(geometry, material, params);
}

} // namespace lumora::zandel::backend
