#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/math/Color.h>
#include <lumora/foundation/math/Size.h>
#include <lumora/foundation/math/TransformStamp.h>
#include <lumora/foundation/strings/String.h>
#include <lumora/render/device/DeviceTypes.h>
#include <lumora/render/device/DrawList.h>
#include <lumora/render/textures/TextureFormat.h>
#include <lumora/scene/nodes/Node.h>

namespace lumora::zandel {

class AmbientLight;
class Camera;
class ColorBlendEffect;
class EffectResource;
class ParallelLight;
class RenderableNode;
class Texture;
class Timeline;
class TransformNode;

/// One hit of a selection pass: the node, the point in its own space, and how far along the ray it lies. Nodes in one
/// plane, as the sprites and text of a flat screen are, lie equally far, so the depth does not tell which is in front.
struct SelectionPoint {
    Ref<Node> node;
    Vector2 point;
    RealFloat depth;
};

/// The device through which every draw goes.
///
/// This class keeps what the engine needs while it walks a scene: the stacks of opacity, transforms and lights, the
/// viewport, the draw lists and the masks. On its own it is the null device, which answers every query and draws
/// nothing; a back-end derives from it and overrides the hooks. The host owns it and uses it on the render thread only.
///
///     root->Update(device, elapsedSeconds);
///     device.BeginScene();
///     device.DrawSetup(root.Get());
///     device.EndScene(false);
///
/// Popping an empty stack does nothing. All storage is kept from frame to frame.
class ZANDEL_API GraphicsDevice : public ITraceable {
public:
    GraphicsDevice();
    ~GraphicsDevice() override;
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    void Emit(MemoryTracer* tracer) override;

    // The surface

    /// `flags` are the back-end's; `cachePath` is a folder in which it may keep files.
    virtual bool Initialize(void* window, DeviceFormat::Enum format, const SizeT<int>& size, unsigned flags,
                            const String& cachePath);
    virtual bool ResetWindow(void* window);
    virtual bool ResetSize(const SizeT<int>& size);
    virtual SizeT<int> GetSize() const { return m_size; }
    virtual String GetCachePath() { return m_cachePath; }
    /// How many four-component uniforms a vertex program can use.
    virtual unsigned GetMaxVertexUniformVectors() { return 0; }
    virtual void SetClearColor(const Color& color) { m_clearColor = color; }
    virtual Color GetClearColor() { return m_clearColor; }
    /// Called when a frame begins, and by `EndScene(true)`.
    virtual void Clear() {}
    virtual void ForceClear() {}
    /// Hands a viewport to the GPU. It does not change `GetViewport()`.
    virtual void ApplyViewport(const RectangleT<int>& /*viewport*/) {}

    // Hit tests and render modes

    /// Where `point` lands on the screen. The null device answers x and y of `world * point`.
    virtual Vector2 ProjectCoordinate(const Matrix4& world, const Vector4& point);
    /// Meets the selection ray with the plane of a triangle: `uv` weights `p1 - p0` and `p2 - p0`, and may lie outside
    /// the triangle. False, with both outputs untouched, when the plane is seen edge on.
    virtual bool HitProjection(const Matrix4& world, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                               Vector2& uv, RealFloat& depth);
    virtual void SetRenderMode();
    /// From now on `Node::Render` hit-tests `point` and appends to `hits`, which stays the caller's. The hits come in
    /// the order of the caller's walk. A walk in drawing order, which for a timeline's children is from the last to the
    /// first, gives them back to front: the front-most is the last hit, `hits.GetLast()`.
    ///
    ///     List<SelectionPoint> hits;
    ///     device.SetSelectionMode(touch, &hits);
    ///     RenderTree(device, *root);  // Render on each node, children from the last to the first
    ///     device.SetRenderMode();
    ///     Node* touched = hits.IsEmpty() ? nullptr : hits.GetLast().node.Get();
    virtual void SetSelectionMode(const Vector2& point, List<SelectionPoint>* hits);
    virtual Vector2 GetSelectionPoint() { return m_selectionPoint; }
    virtual void PushSelected(Node* node, const Vector2& point, const RealFloat& depth);
    virtual void SetShadowMapMode();

    // What only a back-end can do

    /// The references hold until the camera changes.
    virtual const Matrix4& GetProjectionMatrix() { return Matrix4::Identity; }
    virtual const Matrix4& GetViewMatrix() { return Matrix4::Identity; }
    virtual Camera* GetActiveCamera() { return nullptr; }
    /// A back-end that batches stores the flag in `m_batchingEnabled`.
    virtual void EnableBatching(bool /*enable*/) {}
    virtual void BeginFrame() {}
    /// Called when a frame ends. An override calls `EndFrame`, as this one does.
    virtual void Present();
    virtual void Finish() {}
    /// Copies `area` of the surface into a new `Rgba8888` texture, whose one reference is the caller's to release.
    virtual bool ReadPixels(const RectangleT<int>& /*area*/, Texture** /*texture*/, ReadPixelsMode::Enum /*mode*/)
    {
        return false;
    }
    virtual void SetDepthTestEnabled(bool enabled) { m_depthTestEnabled = enabled; }
    virtual void SetDepthWriteEnabled(bool enabled) { m_depthWriteEnabled = enabled; }
    virtual void SetStencilWriteEnabled(bool enabled) { m_stencilWriteEnabled = enabled; }
    virtual void SetBlendingEnabled(bool enabled) { m_blendingEnabled = enabled; }
    virtual EffectResource* GetEffectResource(unsigned /*classHash*/) { return nullptr; }
    /// Draws the frozen timelines and snapshots that are waiting. For the host to call between frames.
    virtual void ProcessPendingRendering(PendingRenderingMode::Enum /*mode*/) {}
    virtual void DrawDebugLine(const Vector3& /*start*/, const Vector3& /*end*/, const Matrix4& /*matrix*/,
                               const Color& /*color*/, const RealFloat& /*width*/)
    {
    }

    // The stacks of the scene walk

    virtual void PushOpacity(const RealFloat& opacity);
    virtual void PopOpacity();
    /// `opacity` times the top of the stack.
    virtual RealFloat MergeOpacity(const RealFloat& opacity);
    virtual RealFloat GetOpacity();

    virtual void PushTransformMatrix(const Matrix4& matrix);
    /// The identity at the bottom of the stack stays.
    virtual void PopTransformMatrix();
    /// `matrix` first, then the top of the stack.
    virtual Matrix4 MergeTransformMatrix(const Matrix4& matrix);
    virtual Matrix4 GetTransformMatrix() const;
    /// Names the matrix on top of the transform stack: the name changes whenever the matrix there may have.
    uint64_t GetTransformStamp() const { return m_transformStamp; }
    /// Gives the matrix just pushed the name of the node's world matrix, which `matrix` is. Only worth doing for a
    /// matrix that stays the same from frame to frame.
    void NameTransformMatrix(const Matrix4& matrix, uint64_t stamp);

    /// Adds the light's colour to that of the lights pushed before it.
    virtual void PushAmbientLight(const Ref<AmbientLight>& light);
    virtual void PopAmbientLight();
    virtual bool HasActiveAmbientLight() const;
    virtual Color GetAmbientLightColor() const;

    virtual void PushDirLight(const Ref<ParallelLight>& light);
    virtual void PopDirLight();
    virtual ParallelLight* GetActiveDirLight() const;

    virtual void PushColorBlend(const Ref<ColorBlendEffect>& blend);
    virtual void PopColorBlend();
    /// The one pushed last; empty when there is none.
    virtual Ref<ColorBlendEffect> GetActiveColorBlend() const;

    // Masks, cameras and batches

    /// Draws a mask's shape into the stencil or takes it out again. The calls nest properly, but the last chain of a
    /// scene is never left.
    virtual void DrawMask(Mask* /*mask*/, DrawParams& /*params*/, MaskDrawType::Enum /*type*/) {}
    virtual void PushCamera(Camera* /*camera*/) {}
    virtual void PushCamera2D(const RealFloat& /*width*/, const RealFloat& /*height*/) {}
    virtual void PopCamera() {}
    virtual void PushCameraDepth(bool /*twoDimension*/) {}
    virtual void PopCameraDepth(bool /*twoDimension*/) {}
    virtual void SetCameraDepth(bool /*twoDimension*/) {}
    /// Lets go of the frame's lights.
    virtual void EndFrame(bool present);
    /// Submits batched draws: after a pass, and before the masks change.
    virtual void Flush() {}
    /// True when the shape lies outside the viewport. Only asked while `IsViewportCullingEnable()`.
    virtual bool IsViewportCulling(const Matrix4& /*world*/, const List<Vector3>& /*corners*/) { return false; }

    // Drawing a scene

    /// Empties the draw lists and the mask list. From here to `EndScene` no node that was set up may be destroyed.
    void BeginScene();
    /// Has a renderable node, or a timeline with all below it, queue its draws. Other nodes, and those that the last
    /// update did not enable, are passed over.
    void DrawSetup(Node* node);
    /// Replays what was queued, in the order of the draw mode.
    void EndScene(bool clear);
    /// Sets up, farthest first, the nodes that wait in the depth sort from position `mark` on.
    void SortAndDraw(unsigned mark);
    /// The same, after which they leave the sort.
    void FlushDepthSorting(unsigned mark);
    /// Whether the scene that is open on this thread has queued `node`, which must therefore stay. It walks the whole
    /// scene: for assertions.
    static bool IsQueuedInOpenScene(const Node* node);

    DrawList& GetOpaqueDrawList() { return m_opaqueList; }
    DrawList& GetTransparentDrawList() { return m_transparentList; }
    MaskList& GetMaskList() { return m_maskList; }
    /// Takes the next place in the scene's drawing order.
    unsigned GetNextDrawIndex() { return m_nextDrawIndex++; }
    /// For the back-end to count with; `BeginScene` sets it to 0.
    unsigned GetSceneCounter() const { return m_sceneCounter; }
    void SetSceneCounter(unsigned count) { m_sceneCounter = count; }

    /// The masks clip every draw that is queued until `PopMasks`.
    void PushMasks(const List<Ref<Mask>>& masks, const Matrix4& worldView);
    /// The same for masks that are scaled first.
    void PushMasks(const List<Ref<Mask>>& masks, const Matrix4& worldView, const Vector3& scale);
    void PopMasks(const List<Ref<Mask>>& masks);

    /// A timeline's choice of depth test for all below it.
    void PushDepthTest(bool enabled);
    void PopDepthTest();
    /// The innermost choice; false when no timeline made one.
    bool IsDepthTestRequested() const { return !m_depthTests.IsEmpty() && m_depthTests.GetLast(); }

    // Lights and highlighting

    /// Lists a light that was updated in this frame, until `EndFrame`.
    void AddFrameLight(ParallelLight* light);
    const List<Ref<ParallelLight>>& GetFrameLights() const { return m_frameLights; }
    unsigned GetAmbientLightStackSize() const { return m_ambientColors.GetCount(); }
    unsigned GetDirLightStackSize() const { return m_dirLights.GetCount(); }
    unsigned GetColorBlendStackSize() const { return m_colorBlends.GetCount(); }

    /// The node is only ever compared, never followed.
    void SetHighlightedNode(const Node* node) { m_highlightedNode = node; }
    const Node* GetHighlightedNode() const { return m_highlightedNode; }
    void SetHighlightColor(const Color& color) { m_highlightColor = color; }
    /// The highlight colour with its alpha times `factor`.
    Color GetHighlightColor(const RealFloat& factor) const;
    bool IsHighlightEnabled() const { return m_highlighting && m_highlightColor.alpha != 0.0f; }

    /// Switch highlighting on and off when `node` is the highlighted one.
    void PushHighlighting(const Node* node) { SetHighlighting(node, true); }
    void PopHighlighting(const Node* node) { SetHighlighting(node, false); }

    // Plain state

    DeviceFormat::Enum GetDeviceFormat() const { return m_format; }
    unsigned GetCreationFlags() const { return m_creationFlags; }
    RenderMode::Enum GetRenderMode() const { return m_renderMode; }
    DeviceDrawMode::Enum GetDrawMode() const { return m_drawMode; }
    void SetDrawMode(DeviceDrawMode::Enum mode) { m_drawMode = mode; }

    void SetViewport(int x, int y, int width, int height);
    void SetViewport(const RectangleT<int>& viewport);
    const RectangleT<int>& GetViewport() const { return m_viewport; }
    /// From normalised device coordinates to pixels, row 0 at the top.
    const Matrix4& GetViewportMatrix() const { return m_viewportMatrix; }
    /// While the viewport is locked, timelines do not centralise it on themselves.
    void SetViewportLocked(bool locked) { m_viewportLocked = locked; }
    bool IsViewportLocked() const { return m_viewportLocked; }
    void EnableViewportCulling(bool enable) { m_viewportCulling = enable; }
    bool IsViewportCullingEnable() const { return m_viewportCulling; }

    bool IsDepthTestEnabled() const { return m_depthTestEnabled; }
    bool IsDepthWriteEnabled() const { return m_depthWriteEnabled; }
    bool IsStencilWriteEnabled() const { return m_stencilWriteEnabled; }
    bool IsBlendingEnabled() const { return m_blendingEnabled; }
    bool IsBatchingEnabled() const { return m_batchingEnabled; }

    /// For a back-end's `GetEffectResource`: a new object of the class that it registered under this hash, or null.
    Ref<EffectResource> CreateEffectResource(unsigned classHash);

    static TextureFormat::Enum DeviceFormatToTextureFormat(DeviceFormat::Enum format);
    static DeviceFormat::Enum TextureFormatToDeviceFormat(TextureFormat::Enum format);

    // Process-wide wishes of the host, for the back-end to read

    static void SetUseDepthBuffer(bool use) { s_bUseDepthBuffer = use; }
    static bool GetUseDepthBuffer() { return s_bUseDepthBuffer; }
    static void SetUseStencilBuffer(bool use) { s_bUseStencilBuffer = use; }
    static bool GetUseStencilBuffer() { return s_bUseStencilBuffer; }
    static void SetClearColorBufferRGBA(bool clear) { s_bClearColorBufferRGBA = clear; }
    static bool GetClearColorBufferRGBA() { return s_bClearColorBufferRGBA; }
    static void SetClearColorBufferRGB(bool clear) { s_bClearColorBufferRGB = clear; }
    static bool GetClearColorBufferRGB() { return s_bClearColorBufferRGB; }
    static void SetClearDepthBuffer(bool clear) { s_bClearDepthBuffer = clear; }
    static bool GetClearDepthBuffer() { return s_bClearDepthBuffer; }
    static void SetClearStencilBuffer(bool clear) { s_bClearStencilBuffer = clear; }
    static bool GetClearStencilBuffer() { return s_bClearStencilBuffer; }
    static void SetUseMSAA(unsigned samples) { s_nMSAASamples = samples; }
    static unsigned GetMSAASamples() { return s_nMSAASamples; }
    static bool GetUseMSAA() { return s_nMSAASamples != 0; }

protected:
    bool m_batchingEnabled = false;

private:
    void SetHighlighting(const Node* node, bool on)
    {
        if (node == m_highlightedNode)
            m_highlighting = on;
    }

    void SetUpRenderable(RenderableNode& node);
    void SetUpTimeline(Timeline& timeline);
    void SetUpDepthSorted(Timeline& timeline);
    void QueueByDepth(TransformNode& node);
    void CloseScene() const;

    static bool s_bUseDepthBuffer;
    static bool s_bUseStencilBuffer;
    static bool s_bClearColorBufferRGBA;
    static bool s_bClearColorBufferRGB;
    static bool s_bClearDepthBuffer;
    static bool s_bClearStencilBuffer;
    static unsigned s_nMSAASamples;

    bool m_highlighting = false;
    bool m_depthTestEnabled = false;
    bool m_depthWriteEnabled = false;
    bool m_stencilWriteEnabled = false;
    bool m_blendingEnabled = false;
    bool m_viewportCulling = false;
    bool m_viewportLocked = false;
    RenderMode::Enum m_renderMode = RenderMode::Render;
    DeviceDrawMode::Enum m_drawMode = DeviceDrawMode::BackToFront;
    unsigned m_nextDrawIndex = 0;
    unsigned m_sceneCounter = 0;
    RectangleT<int> m_viewport;
    const Node* m_highlightedNode = nullptr;
    Color m_highlightColor = Color::None;

    List<RealFloat> m_opacities;
    List<Matrix4> m_transforms;
    /// Beside each matrix of `m_transforms`, its name; the top one also by itself.
    List<uint64_t> m_transformStamps;
    uint64_t m_transformStamp = TransformStamp::None;
    TransformStamp m_pushedTransforms;
    List<Color> m_ambientColors;
    List<Ref<ParallelLight>> m_dirLights;
    List<Ref<ColorBlendEffect>> m_colorBlends;
    List<bool> m_depthTests;
    List<Ref<ParallelLight>> m_frameLights;

    DrawList m_transparentList;
    DrawList m_opaqueList;
    MaskList m_maskList;

    /// How many levels of timelines the open depth sort still reaches into; 0 outside a sort.
    unsigned m_sortLevel = 0;
    List<Node*> m_sortNodes;
    List<float> m_sortKeys;
    List<Node*> m_scratchNodes;
    List<float> m_scratchKeys;
    List<unsigned> m_scratchIndices;

    List<SelectionPoint>* m_selection = nullptr;
    Vector2 m_selectionPoint;

    DeviceFormat::Enum m_format = DeviceFormat::None;
    SizeT<int> m_size;
    unsigned m_creationFlags = 0;
    String m_cachePath;
    Color m_clearColor = Color::Black;
    Matrix4 m_viewportMatrix;
};

} // namespace lumora::zandel
