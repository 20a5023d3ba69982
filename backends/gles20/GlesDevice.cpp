#include "GlesDevice.h"
#include "Projection.h"
#include "Shadows.h"

#include <lumora/foundation/diagnostics/Trace.h>

namespace lumora::zandel::gles20 {
namespace {

using namespace backend;

LayerBlend::Enum ToLayerBlend(uint32_t mode)
{
    const bool isKnown = mode == LayerBlend::Add || mode == LayerBlend::Multiply || mode == LayerBlend::Screen ||
                         mode == LayerBlend::Overlay;
    return isKnown ? static_cast<LayerBlend::Enum>(mode) : LayerBlend::Normal;
}

} // namespace

GlesDevice::~GlesDevice()
{
    CloseContext();
}

bool GlesDevice::CanStart()
{
    EglPlatform platform;
    if (!platform.Open(false) || !platform.AttachSurface(nullptr, 1, 1))
        return false;
    const std::shared_ptr<GlContext> context = GlContext::Create(platform.GetContext());
    GlesRenderer renderer;
    const bool started =
        renderer.Create(*context, {}) &&
        OffscreenTarget(*context, {1, 1}, false, {.used = OffscreenTarget::Buffers::None}).IsComplete();
    renderer.Release();
    context->Close();
    return started;
}

void GlesDevice::CloseContext()
{
    UseContext();
    m_offscreen.reset();
    m_onPbuffer = false;
    m_renderer.Release();
    // What still waits goes with the context.
    m_context->Close();
    m_platform.Close();
}

bool GlesDevice::Initialize(void* window, DeviceFormat::Enum format, const SizeT<int>& size, unsigned flags,
                            const String& cachePath)
{
    CloseContext();
    m_lowColor = format == DeviceFormat::Rgb565;
    // Without a window the context needs a surface to be current: `ResetSize` gives it what it draws into.
    if (!m_platform.Open(m_lowColor) || !m_platform.AttachSurface(window, 1, 1))
        return false;

    m_context = GlContext::Create(m_platform.GetContext());
    m_limits = GlLimits::Read();
    // What the particle batches are sized by leaves room for the other uniforms of their material.
    m_maxUniformVectors = m_limits.vertexUniformVectors > ReservedUniformVectors
                              ? m_limits.vertexUniformVectors - ReservedUniformVectors
                              : 0;
    m_target = {};
    return m_renderer.Create(*m_context, m_limits) && ResetSize(size) &&
           BackendDevice::Initialize(window, format, size, flags, cachePath);
}

bool GlesDevice::ResetWindow(void* window)
{
    if (!m_platform.AttachSurface(window, 1, 1))
        return false;
    m_offscreen.reset();
    m_onPbuffer = false;
    m_target = {};
    return ResetSize(GetSize()) && GraphicsDevice::ResetWindow(window);
}

bool GlesDevice::ResetSize(const SizeT<int>& size)
{
    UseContext();
    GLint largest[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    if (size.width < 0 || size.height < 0 || size.width > largest[0] || size.height > largest[1])
        return false;
    m_renderer.Flush();
    const bool hasTarget = m_offscreen || m_onPbuffer;
    if (!m_platform.HasWindow() && (size != m_target.size || !hasTarget) && !MakeWindowlessTarget(size))
        return false;

    UseTarget({m_offscreen ? m_offscreen->GetFramebuffer() : 0, size});
    return BackendDevice::ResetSize(size);
}

bool GlesDevice::MakeWindowlessTarget(const SizeT<int>& size)
{
    // A framebuffer object where the driver keeps a depth and a stencil buffer beside it. ES 2 need take neither
    // separately (§4.4.5), and without the packed one it may well not: then the pbuffer, of the device's size, with
    // the config's depth and stencil.
    const SizeT<int> stored(std::max(size.width, 1), std::max(size.height, 1));
    auto offscreen = std::make_unique<OffscreenTarget>(
        *m_context, stored, m_lowColor, OffscreenTarget::Needs{.least = OffscreenTarget::Buffers::Separate});
    if (!offscreen->IsComplete()) {
        // One beyond the largest side was refused with a Warning, whatever its buffers.
        if (std::max(stored.width, stored.height) > OffscreenTarget::GetLargestSide())
            return false;
        offscreen.reset();
        if (m_platform.ResizePbuffer(stored.width, stored.height)) {
            m_offscreen.reset();
            m_onPbuffer = true;
            return true;
        }
        // Where EGL makes no pbuffer of that size either, what the driver takes, and what needs the rest is traced as
        // lost.
        offscreen = std::make_unique<OffscreenTarget>(*m_context, stored, m_lowColor);
        if (!offscreen->IsComplete())
            return false;
    }
    // A pbuffer from before holds a whole picture that is no longer drawn into.
    if (m_onPbuffer)
        m_platform.ResizePbuffer(1, 1);
    m_onPbuffer = false;
    m_offscreen = std::move(offscreen);
    return true;
}

bool GlesDevice::UseContext()
{
    if (m_context->IsCurrent())
        return true;
    // Another device drew on this thread since.
    if (m_context->IsClosed() || !m_platform.MakeCurrent())
        return false;
    m_context->DeleteQueued();
    return true;
}

void GlesDevice::UseTarget(const Target& target)
{
    m_renderer.Flush();
    m_target = target;
    GetState().BindFramebuffer(target.framebuffer);
    m_isDepthStencilClear = false;
}

void GlesDevice::ClearTarget(GLbitfield buffers)
{
    m_renderer.Flush();
    GetState().SetScissor(0, 0, m_target.size.width, m_target.size.height);
    // Clearing writes only where writing is on.
    GetState().SetDrawState({.depthWrite = true});
    glClearStencil(0);
    glClear(buffers);
    constexpr GLbitfield DepthStencil = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    m_isDepthStencilClear = (buffers & DepthStencil) == DepthStencil;
}

void GlesDevice::Clear()
{
    // A frame starts here: what was let go elsewhere since the last one goes now. A context that cannot be made
    // current keeps it, and clears nothing of another's.
    if (!UseContext())
        return;
    m_context->DeleteQueued();
    // A shadow-map pass clears its map itself, when it first draws.
    if (GetRenderMode() == RenderMode::ShadowMap)
        return;
    const Color color = GetClearColor();
    GetState().SetClearColor({color.red, color.green, color.blue, color.alpha});
    ClearTarget(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    m_maskLevel = 0;
}

void GlesDevice::Present()
{
    UseContext();
    ProcessPendingRendering(PendingRenderingMode::All);
    // Once a frame, so that a fault is heard of without stalling each call.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        Trace(TraceLevel::Error, "OpenGL ES error 0x%x in a frame.\n", error);
    GraphicsDevice::Present();
    if (m_platform.HasWindow()) {
        m_platform.Swap();
    } else {
        // Nothing swaps a framebuffer object: without a flush the driver would keep every frame's commands, and what
        // they hold, until a read.
        m_renderer.Flush();
        glFlush();
    }
    m_renderer.EndFrame();
}

bool GlesDevice::ReadPixels(const RectangleT<int>& area, Texture** texture, ReadPixelsMode::Enum)
{
    const SizeT<int> size = m_target.size;
    if (!texture || area.GetWidth() <= 0 || area.GetHeight() <= 0 || area.left < 0 || area.top < 0 ||
        area.right > size.width || area.bottom > size.height)
        return false;

    UseContext();
    m_renderer.Flush();
    const int width = area.GetWidth(), height = area.GetHeight();
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> rows(rowBytes * height);
    glReadPixels(area.left, size.height - area.bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL counts rows from the bottom.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rows.begin() + y * rowBytes, rows.begin() + (y + 1) * rowBytes,
                         rows.begin() + (height - 1 - y) * rowBytes);

    return HandOverPicture(width, height, rows.data(), static_cast<int>(rowBytes), texture);
}

Placement GlesDevice::GetPlacement(const RectangleT<int>& viewport) const
{
    return {ViewportMapping(viewport, m_target.size.height), m_target.size.height};
}

void GlesDevice::NoticeNewScene()
{
    if (GetSceneCounter() == 0) {
        UseContext();
        // Unless nothing was drawn since the frame's clear.
        if (!m_isDepthStencilClear)
            ClearTarget(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        m_maskLevel = 0;
        SetSceneCounter(1);
    }
    // What comes next draws.
    m_isDepthStencilClear = false;
}

void GlesDevice::DrawMask(Mask* mask, DrawParams& params, MaskDrawType::Enum type)
{
    // A shadow falls whatever clips the caster on the screen.
    if (GetRenderMode() == RenderMode::ShadowMap)
        return;
    NoticeNewScene();
    if (type == MaskDrawType::Enter) {
        if (mask && m_maskLevel < MaxMaskLevel)
            m_renderer.DrawStencil(mask, GetPlacement(params.viewport), params.worldViewProjection, m_maskLevel++);
    } else if (m_maskLevel > 0) {
        const RectangleT<int> whole(0, 0, m_target.size.width, m_target.size.height);
        m_renderer.DrawStencil(nullptr, GetPlacement(whole), Matrix4::Identity, m_maskLevel--);
    }
}

void GlesDevice::DrawDebugLine(const Vector3& start, const Vector3& end, const Matrix4& matrix, const Color& color,
                               const RealFloat& width)
{
    if (GetRenderMode() == RenderMode::ShadowMap)
        return;
    NoticeNewScene();
    UseContext();
    m_renderer.Flush();
    // The first matrix applies first.
    const Matrix4 toClip = Matrix4Multiply(Matrix4Multiply(matrix, GetViewMatrix()), GetProjectionMatrix());
    GetState().SetDrawState({.stencilLevel = m_maskLevel});
    m_renderer.DrawLine(start, end, color, width, GetPlacement(GetViewport()), toClip);
}

bool GlesDevice::IsViewportCulling(const Matrix4& world, const List<Vector3>& corners)
{
    // What lies off the screen still casts its shadow onto it.
    if (GetRenderMode() == RenderMode::ShadowMap)
        return false;
    std::array<Vector3, 4> box;
    std::span<const Vector3> points(corners.begin(), corners.GetCount());
    if (points.size() == 2) {
        box = {points[0], Vector3(points[1].x, points[0].y, points[0].z), points[1],
               Vector3(points[0].x, points[1].y, points[1].z)};
        points = box;
    }
    if (points.empty())
        return false;

    // Which sides of the viewport each corner lies beyond, one bit for each.
    const RectangleT<int> bounds = ViewportMapping(GetViewport(), GetSize().height).GetBounds();
    unsigned beyondAll = 0xF;
    for (const Vector3& corner : points) {
        const WindowPoint window = backend::ToWindow(*this, world, {corner, 1.0f});
        if (!(window.w > 0.0))
            return false;
        const double x = window.x / window.w, y = window.y / window.w;
        beyondAll &= (x < bounds.left ? 1u : 0u) | (x > bounds.right ? 2u : 0u) | (y < bounds.top ? 4u : 0u) |
                     (y > bounds.bottom ? 8u : 0u);
    }
    return beyondAll != 0;
}

void GlesDevice::Draw(const Geometry& geometry, MaterialProperty& material, const DrawParams& params)
{
    if (GetRenderMode() == RenderMode::ShadowMap)
        return DrawShadow(geometry, material, params);
    NoticeNewScene();
    const bool isOrdered = params.order >= 0.0f;
    const bool testsDepth = (params.flags & DrawParams::DepthTest) != 0;
    DrawState state{.stencilLevel = m_maskLevel};
    if (params.flags & DrawParams::CullMode1)
        state.cullFace = GL_FRONT;
    else if (params.flags & DrawParams::CullMode2)
        state.cullFace = GL_BACK;

    // The switches belong to the two ordered passes. Any other draw is blended over what is there.
    FragmentControl control{.blend = !isOrdered || IsBlendingEnabled() ? 1.0f : 0.0f};
    if (testsDepth) {
        state.depthTest = DrawState::DepthLessOrEqual;
        state.depthWrite = true;
        control.discardInvisible = 1.0f;
    } else if (isOrdered && IsDepthTestEnabled()) {
        state.depthTest = DrawState::DepthLessOrEqual;
        state.depthWrite = IsDepthWriteEnabled();
    }
    state.blend = ToLayerBlend(material.GetBlendMode());
    CompleteMaterial(material, params, isOrdered && !testsDepth ? params.order : DrawParams::NoOrder);
    control.premultiplied = material.IsSwitchOn(material.GetStandardBlocks().LayerBlendPremultiplyAlphaEnabler);

    material.PreRender(*this);
    if (material.GetConfig())
        m_renderer.Draw(geometry, material, GetPlacement(params.viewport), params.worldViewProjection, state, control);
    material.PostRender(*this);
}

const Matrix4& GlesDevice::GetProjectionMatrix()
{
    if (GetRenderMode() != RenderMode::ShadowMap)
        return BackendDevice::GetProjectionMatrix();
    // The pass fits its projection once all is queued. Under no light, or another one, nothing is seen.
    static const Matrix4 nothing = Matrix4::FromScale({0.0f, 0.0f, 0.0f});
    return GetShadowLight() ? Matrix4::Identity : nothing;
}

const Matrix4& GlesDevice::GetViewMatrix()
{
    if (GlesParallelLight* light = GetShadowLight()) {
        m_lightView = light->GetViewFromLight();
        return m_lightView;
    }
    return BackendDevice::GetViewMatrix();
}

void GlesDevice::SetShadowMapMode()
{
    SetRenderMode();
    GraphicsDevice::SetShadowMapMode();
}

void GlesDevice::SetRenderMode()
{
    if (m_shadowStarted)
        UseTarget(m_outerTarget);
    m_shadowStarted = false;
    m_shadowLight = nullptr;
    GraphicsDevice::SetRenderMode();
}

GlesParallelLight* GlesDevice::GetShadowLight()
{
    if (GetRenderMode() != RenderMode::ShadowMap)
        return nullptr;
    auto* light = dynamic_cast<GlesParallelLight*>(GetActiveDirLight());
    if (!light || !light->CastsShadows.GetValue())
        return nullptr;
    if (!m_shadowLight)
        m_shadowLight = light;
    return light == m_shadowLight.Get() ? light : nullptr;
}

bool GlesDevice::BeginShadowMap()
{
    UseContext();
    m_shadowStarted = true;
    // The queued draws were set up in the light's space.
    ShadowFit fit;
    for (DrawList* list : {&GetOpaqueDrawList(), &GetTransparentDrawList()}) {
        for (unsigned i = 0; i < list->GetCount(); ++i) {
            const DrawList::DrawEntry& entry = (*list)[i];
            if (entry.node && entry.node->Is(NodeKind::Renderable) && !entry.skip &&
                entry.params.projection == Matrix4::Identity)
                fit.Include(static_cast<const RenderableNode*>(entry.node)->GetAABounds(entry.params.worldView));
        }
    }
    const OffscreenTarget* map = fit.IsEmpty() ? nullptr : m_shadowLight->PrepareMap(*m_context);
    if (!map) {
        m_shadowStarted = false;
        m_shadowLight = nullptr;
        return false;
    }

    m_shadowProjection = fit.GetProjection();
    m_shadowLight->SetPassMatrix(Matrix4Multiply(m_lightView, m_shadowProjection));
    m_outerTarget = m_target;
    const int side = m_shadowLight->GetMapSide();
    UseTarget({map->GetFramebuffer(), {side, side}});
    // Nothing in front: the farthest depth, white.
    GetState().SetClearColor({1.0f, 1.0f, 1.0f, 1.0f});
    ClearTarget(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void GlesDevice::DrawShadow(const Geometry& geometry, MaterialProperty& material, const DrawParams& params)
{
    if (!m_shadowLight || !(params.projection == Matrix4::Identity) || (!m_shadowStarted && !BeginShadowMap()))
        return;

    DrawParams fromLight = params;
    fromLight.worldViewProjection = Matrix4Multiply(params.worldViewProjection, m_shadowProjection);
    // The nearest depth stays, written as grey by the material; neither side of a face is left out.
    const DrawState state{.depthTest = DrawState::DepthLessOrEqual, .depthWrite = true};
    const FragmentControl control{.blend = 0.0f};
    CompleteMaterial(material, fromLight, DrawParams::NoOrder);
    material.PreRender(*this);
    if (material.GetConfig()) {
        const RectangleT<int> whole(0, 0, m_target.size.width, m_target.size.height);
        m_renderer.Draw(geometry, material, GetPlacement(whole), fromLight.worldViewProjection, state, control);
    }
    material.PostRender(*this);
}

} // namespace lumora::zandel::gles20

namespace lumora::zandel::backend {

const std::type_info& BackendDevice::GetDeviceType()
{
    return typeid(gles20::GlesDevice);
}

} // namespace lumora::zandel::backend
