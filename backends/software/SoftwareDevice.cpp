#include "SoftwareDevice.h"
#include "Projection.h"

#include <lumora/render/particles/ParticleSystem.h>

namespace lumora::zandel::software {

bool SoftwareDevice::Initialize(void* window, DeviceFormat::Enum format, const SizeT<int>& size, unsigned flags,
                                const String& cachePath)
{
    return ResetSize(size) && GraphicsDevice::Initialize(window, format, size, flags, cachePath) &&
           ParticleSystem::StaticInit(*this);
}

bool SoftwareDevice::ResetSize(const SizeT<int>& size)
{
    if (!m_renderer.GetSurface().Resize(size))
        return false;

    SetViewport(0, 0, size.width, size.height);
    return GraphicsDevice::ResetSize(size);
}

void SoftwareDevice::Clear()
{
    m_renderer.GetSurface().Fill(GetClearColor());
}

Vector2 SoftwareDevice::ProjectCoordinate(const Matrix4& world, const Vector4& point)
{
    return backend::ProjectCoordinate(*this, world, point);
}

bool SoftwareDevice::HitProjection(const Matrix4& world, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                   Vector2& uv, RealFloat& depth)
{
    return backend::HitProjection(*this, world, p0, p1, p2, uv, depth);
}

void SoftwareDevice::Present()
{
    ProcessPendingRendering(PendingRenderingMode::All);
    m_renderer.EndFrame();
    GraphicsDevice::Present();
}

bool SoftwareDevice::ReadPixels(const RectangleT<int>& area, Texture** texture, ReadPixelsMode::Enum)
{
    Surface& surface = m_renderer.GetSurface();
    const SizeT<int> size = surface.GetSize();
    if (!texture || area == RectangleT<int>() || Intersect(area, {0, 0, size.width, size.height}) != area)
        return false;

    Ref<Texture> copy = Texture::CreateTexture(area.GetWidth(), area.GetHeight(), TextureFormat::Rgba8888,
                                               surface.GetPixels() + surface.GetIndex(area.left, area.top),
                                               size.width * static_cast<int>(sizeof(Pixel)));
    if (!copy)
        return false;

    copy->Premultiply = true;
    *texture = copy.Detach();
    return true;
}

void SoftwareDevice::NoticeNewScene()
{
    if (GetSceneCounter() == 0) {
        m_renderer.GetSurface().BeginScene();
        SetSceneCounter(1);
    }
}

void SoftwareDevice::DrawMask(Mask* mask, DrawParams& params, MaskDrawType::Enum type)
{
    NoticeNewScene();
    if (type == MaskDrawType::Enter)
        m_renderer.EnterMask(*mask, params);
    else
        m_renderer.GetSurface().LeaveMask();
}

RasterState SoftwareDevice::GetRasterState(const DrawParams& params) const
{
    // The switches belong to the two ordered passes. Any other draw is blended over what is there.
    const bool isOrdered = params.order >= 0.0f;
    return {.blend = !isOrdered || IsBlendingEnabled(),
            .testOrder = isOrdered && IsDepthTestEnabled(),
            .writeOrder = IsDepthWriteEnabled(),
            .testDepth = (params.flags & DrawParams::DepthTest) != 0};
}

void SoftwareDevice::Draw(const Geometry& geometry, MaterialProperty& material, const DrawParams& params)
{
    NoticeNewScene();
    // The order has a buffer of its own, so every vertex keeps its depth.
    CompleteMaterial(material, params, DrawParams::NoOrder);
    material.PreRender(*this);
    if (material.GetConfig())
        m_renderer.Draw(geometry, material, params, GetRasterState(params));
    material.PostRender(*this);
}

} // namespace lumora::zandel::software

namespace lumora::zandel::backend {

void Submit(GraphicsDevice& device, const Geometry& geometry, MaterialProperty& material, const DrawParams& params)
{
    if (auto* software = dynamic_cast<software::SoftwareDevice*>(&device); software && material.IsInitialized())
        software->Draw(geometry, material, params);
}

} // namespace lumora::zandel::backend
