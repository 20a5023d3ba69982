#pragma once

#include "BackendDevice.h"
#include "EglPlatform.h"
#include "GlContext.h"
#include "GlesRenderer.h"
#include "OffscreenTarget.h"

namespace lumora::zandel::gles20 {

struct CachedShape;

class GlesFramebuffer;
class GlesParallelLight;

/// The device that draws with OpenGL ES 2.0: into the native window that it is given, presented by `Present`, or
/// without one into a framebuffer object of its size, or where the driver keeps no depth and stencil beside that, into
/// an EGL pbuffer of its size; `ReadPixels` takes the picture from there. Render thread only.
/// Several may draw in one process, in turn: each makes its own context current before it draws.
///
/// The opaque pass's order is the depth of each draw; a draw that tests depth keeps its own. The stencil holds how many
/// of the entered masks cover a pixel, and a draw passes where that is all of them.
///
/// Between `SetShadowMapMode` and `SetRenderMode` the scenes that are drawn go into the shadow map of the first
/// shadow-casting `GlesParallelLight` that the walk meets, seen from it: its view and no projection while the draws
/// are queued, then a box fitted to them. What is set up under another light is left out of that pass.
class GlesDevice final : public backend::BackendDevice {
public:
    ~GlesDevice() override;

    /// The device as one of this back-end's, which are all of this class, or null when it is another kind.
    static GlesDevice* Find(GraphicsDevice& device) { return static_cast<GlesDevice*>(BackendDevice::Find(device)); }

    /// Whether a device could start here, asked without keeping anything: an ES 2 context, its built-in programs and a
    /// framebuffer object that the driver takes.
    static bool CanStart();

    bool Initialize(void* window, DeviceFormat::Enum format, const SizeT<int>& size, unsigned flags,
                    const String& cachePath) override;
    bool ResetWindow(void* window) override;
    bool ResetSize(const SizeT<int>& size) override;
    /// Less than GL has by what a material needs beside its arrays.
    unsigned GetMaxVertexUniformVectors() override { return m_maxUniformVectors; }
    void Clear() override;

    const Matrix4& GetProjectionMatrix() override;
    const Matrix4& GetViewMatrix() override;
    void SetRenderMode() override;
    void SetShadowMapMode() override;

    /// Carries out the pending freezes and snapshots, and shows the frame in the window, or without one hands it to
    /// the GPU.
    void Present() override;
    void Finish() override
    {
        UseContext();
        m_renderer.Flush();
        glFinish();
    }
    void Flush() override
    {
        UseContext();
        m_renderer.Flush();
    }
    /// A snapshot shows the timeline in its own space, over nothing. Its callback gets no texture when the area is
    /// empty or too large, or the timeline is scaled to nothing.
    void ProcessPendingRendering(PendingRenderingMode::Enum mode) override;
    /// The caller gets one reference to a new RGBA texture, top row first. False unless `area` lies on the surface.
    bool ReadPixels(const RectangleT<int>& area, Texture** texture, ReadPixelsMode::Enum mode) override;
    void DrawMask(Mask* mask, DrawParams& params, MaskDrawType::Enum type) override;
    /// Over everything drawn so far in the scene, through the active camera; `width` in pixels, as far as GL draws
    /// lines that wide.
    void DrawDebugLine(const Vector3& start, const Vector3& end, const Matrix4& matrix, const Color& color,
                       const RealFloat& width) override;
    /// True when every corner lies beyond one side of the viewport. Two corners stand for the rectangle between them;
    /// a corner behind the camera keeps the shape.
    bool IsViewportCulling(const Matrix4& world, const List<Vector3>& corners) override;

    /// Draws a frozen timeline's picture, where it has a framebuffer of this back-end's, and marks it drawn.
    void DrawPicture(Timeline& timeline);
    void Draw(const backend::Geometry& geometry, MaterialProperty& material, const DrawParams& params) override;
    /// Draws a node's render cache in its world transform, through the camera and into the viewport that are set.
    void DrawRenderCache(const CachedShape& shape, const Matrix4& world);

private:
    /// What is drawn into: the surface of the context (a window or a pbuffer), or a framebuffer object.
    struct Target {
        GLuint framebuffer = 0;
        SizeT<int> size;
    };

    /// The vertex shader's uniform vectors that a program with arrays keeps for its other uniforms.
    static constexpr unsigned ReservedUniformVectors = 16;
    /// The most masks that the stencil counts.
    static constexpr uint8_t MaxMaskLevel = UINT8_MAX;

    StateCache& GetState() { return m_context->GetState(); }
    /// Makes the device's context current where another device's is, as any GL work does first. False where it cannot
    /// be: then what the device would do goes to no context, or to another device's.
    bool UseContext();
    /// Frees what the device made in its context, and the context.
    void CloseContext();
    void NoticeNewScene();
    void UseTarget(const Target& target);
    /// Without a window: what the device draws into at that size, in place of what it had. False when there is none.
    bool MakeWindowlessTarget(const SizeT<int>& size);
    void ClearTarget(GLbitfield buffers);
    Placement GetPlacement(const RectangleT<int>& viewport) const;
    Ref<Texture> TakeSnapshot(Timeline& timeline, const RectangleT<int>& area, float scale);
    void DrawFrozen(Timeline& timeline, GlesFramebuffer& framebuffer);
    /// Draws the timeline's area at that scale on each axis over the whole target, which stays bound. False when the
    /// timeline is scaled to nothing.
    bool DrawInto(const Target& target, Timeline& timeline, const RectangleT<int>& area, const Vector2& scale);

    /// The light that a shadow-map pass draws for, when the node being set up is under it.
    GlesParallelLight* GetShadowLight();
    /// Fits the pass to what is queued and binds the light's map, cleared. False when there is none to draw into.
    bool BeginShadowMap();
    void DrawShadow(const backend::Geometry& geometry, MaterialProperty& material, const DrawParams& params);

    EglPlatform m_platform;
    /// Closed until `Initialize` opens one.
    std::shared_ptr<GlContext> m_context = GlContext::Create(EGL_NO_CONTEXT);
    GlesRenderer m_renderer;
    GlLimits m_limits;
    unsigned m_maxUniformVectors = 0;
    /// What is drawn into without a window.
    std::unique_ptr<OffscreenTarget> m_offscreen;
    /// Without a window and without that, the device draws into the platform's pbuffer, made of its size.
    bool m_onPbuffer = false;
    bool m_lowColor = false;
    Target m_target;
    uint8_t m_maskLevel = 0;
    /// Nothing was drawn into the target's depth and stencil since they were cleared.
    bool m_isDepthStencilClear = false;

    /// The shadow-map pass: its light, which is null when the pass has none; whether its map is bound; what the light's
    /// view of the world is taken to clip space by; what is drawn into after it.
    Ref<GlesParallelLight> m_shadowLight;
    bool m_shadowStarted = false;
    Matrix4 m_lightView;
    Matrix4 m_shadowProjection;
    Target m_outerTarget;
};

} // namespace lumora::zandel::gles20
