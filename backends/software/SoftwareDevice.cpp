/*
 * Connects the engine's device interface to the software renderer. Draws and masks first make sure
 * that the scene has begun, then go to the renderer, whose surface holds the picture until it is
 * read or cleared. Present completes the pending work and ends the frame for the pixel cache.
 */
#include "SoftwareDevice.h"
#include "Projection.h"

namespace lumora::zandel::software {

using namespace backend;

bool SoftwareDevice::Initialize(void* window, DeviceFormat::Enum format, const SizeT<int>& size, unsigned flags,
                                const String& cachePath)
{
    // A size that the surface refuses stops the start before the base class is initialized.
    return ResetSize(size) && BackendDevice::Initialize(window, format, size, flags, cachePath);
}

bool SoftwareDevice::ResetSize(const SizeT<int>& size)
{
    return m_renderer.GetSurface().Resize(size) && BackendDevice::ResetSize(size);
}

void SoftwareDevice::Clear()
{
    // Fills the colours alone, regardless of masks; orders, depths and masks are reset by
    // NoticeNewScene.
    m_renderer.GetSurface().Fill(GetClearColor());
}

void SoftwareDevice::Present()
{
    // Comes first, so that its work still belongs to the frame that EndFrame closes.
    ProcessPendingRendering(PendingRenderingMode::All);
    m_renderer.EndFrame();
    GraphicsDevice::Present();
}

bool SoftwareDevice::ReadPixels(const RectangleT<int>& area, Texture** texture, ReadPixelsMode::Enum)
{
    Surface& surface = m_renderer.GetSurface();
    const SizeT<int> size = surface.GetSize();
    // The empty area needs its own test, since its intersection is empty as well and would compare
    // equal.
    if (!texture || area == RectangleT<int>() || Intersect(area, {0, 0, size.width, size.height}) != area)
        return false;

    return HandOverPicture(area.GetWidth(), area.GetHeight(),
                           surface.GetPixels() + surface.GetIndex(area.left, area.top),
                           size.width * static_cast<int>(sizeof(Pixel)), texture);
}

void SoftwareDevice::NoticeNewScene()
{
    // Setting the counter to 1 makes this happen once, until the counter is 0 again.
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
    // A negative order means blending without an order test, whatever the switches say; the
    // renderer then ignores writeOrder too.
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
    // Runs even when nothing was drawn, so that it matches PreRender.
    material.PostRender(*this);
}

} // namespace lumora::zandel::software

namespace lumora::zandel::backend {

const std::type_info& BackendDevice::GetDeviceType()
{
    return typeid(software::SoftwareDevice);
}

} // namespace lumora::zandel::backend
