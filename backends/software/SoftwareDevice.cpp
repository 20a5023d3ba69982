#include "SoftwareDevice.h"

#include <lumora/render/particles/ParticleSystem.h>
#include <lumora/render/sprites/RenderableNode.h>

#include <cmath>

namespace lumora::zandel::software {
namespace {

/// A triangle of less than this many square pixels, doubled, is seen edge on.
constexpr double EdgeOnArea = 0.0001;

/// Sets what the engine leaves to whoever draws.
void CompleteMaterial(MaterialProperty& material, const DrawParams& params)
{
    const StandardBlocks& blocks = material.GetStandardBlocks();
    material.SetGlobal(blocks.WorldToView, params.worldViewProjection);
    // The order has a buffer of its own, so every vertex keeps its depth.
    RenderableNode::SetZOffset(material, DrawParams::NoOrder);
    if (material.IsSwitchOn(blocks.LayerBlendPremultiplyAlphaEnabler))
        material.SetSwitch(blocks.AlphaTexPremultiplyEnabler, true);
}

} // namespace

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

WindowPoint SoftwareDevice::ToWindow(const Matrix4& world, const Vector4& point)
{
    const Vector4 placed = world * point;
    const ViewportMapping mapping(GetViewport(), GetSize().height);
    if (GetActiveCamera())
        return mapping.ToWindow(GetProjectionMatrix() * (GetViewMatrix() * placed));
    return {double(placed.x) + mapping.GetBounds().left, double(placed.y) + mapping.GetBounds().top, 0, 1};
}

Vector2 SoftwareDevice::ProjectCoordinate(const Matrix4& world, const Vector4& point)
{
    const WindowPoint window = ToWindow(world, point);
    return {static_cast<float>(window.x / window.w), static_cast<float>(window.y / window.w)};
}

bool SoftwareDevice::HitProjection(const Matrix4& world, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                   Vector2& uv, RealFloat& depth)
{
    // Measured from the selection point and not yet divided by w, the plane is linear and the hit is its origin.
    const Vector2 selection = GetSelectionPoint();
    const auto fromSelection = [&](const Vector3& point) {
        const WindowPoint window = ToWindow(world, {point, 1.0f});
        return WindowPoint{window.x - selection.x * window.w, window.y - selection.y * window.w, 0, window.w};
    };
    const WindowPoint a = fromSelection(p0), b = fromSelection(p1), c = fromSelection(p2);
    const double x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
    const double area = x1 * y2 - x2 * y1;
    if (!(std::abs(area) > EdgeOnArea))
        return false;

    const double u = (x2 * a.y - y2 * a.x) / area, v = (y1 * a.x - x1 * a.y) / area;
    if (a.w + u * (b.w - a.w) + v * (c.w - a.w) <= 0)
        return false;

    uv = {static_cast<float>(u), static_cast<float>(v)};
    const Vector3 hit = world * (p0 + (p1 - p0) * uv.x + (p2 - p0) * uv.y);
    depth = GetActiveCamera() ? 0.0f - (GetViewMatrix() * hit).z : 1.0f - hit.z;
    return true;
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
    CompleteMaterial(material, params);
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
