// The device's plain state, and what the null device does in a back-end's place.

#include <lumora/render/device/GraphicsDevice.h>

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/scene/nodes/Light.h>

#include <cmath>

namespace lumora::zandel {

namespace {

/// A triangle whose image on the screen is no larger than this (doubled) area is seen edge on.
constexpr double EdgeOnDeterminant = 0.0001;

struct FormatPair {
    DeviceFormat::Enum device;
    TextureFormat::Enum texture;
};

// Searched in both directions, so a format may occur only once per column. The first row lets None
// convert to None without a trace.
constexpr FormatPair FormatPairs[] = {
    {DeviceFormat::None, TextureFormat::None},         {DeviceFormat::Rgb565, TextureFormat::Rgb565},
    {DeviceFormat::Rgb888, TextureFormat::Rgb888},     {DeviceFormat::Rgbx8888, TextureFormat::Rgbx8888},
    {DeviceFormat::Rgba8888, TextureFormat::Rgba8888},
};

// The triple product of three vectors. With (0, 0, 1) as the third it comes down to a.x * b.y -
// a.y * b.x, the doubled signed area on the screen that EdgeOnDeterminant is held against.
float Determinant(const Vector3& a, const Vector3& b, const Vector3& c)
{
    return Vector3::Dot(a, Vector3::Cross(b, c));
}

// A camera in a file can ask for any viewport, so sums of edges wrap rather than overflow.
int Wrap(int64_t value)
{
    // The conversion keeps the low 32 bits: 2147483647 + 1 comes out as -2147483648.
    return static_cast<int>(value);
}

// Counts the elements in use, not reserved capacity, and nothing that the elements refer to.
template <class T>
void EmitElements(MemoryTracer* tracer, const List<T>& list)
{
    tracer->EmitAllocation(list.GetCount() * sizeof(T));
}

} // namespace

bool GraphicsDevice::s_bUseDepthBuffer = true;
bool GraphicsDevice::s_bUseStencilBuffer = true;
bool GraphicsDevice::s_bClearColorBufferRGBA = true;
bool GraphicsDevice::s_bClearColorBufferRGB = true;
bool GraphicsDevice::s_bClearDepthBuffer = true;
bool GraphicsDevice::s_bClearStencilBuffer = true;
unsigned GraphicsDevice::s_nMSAASamples = 0;

GraphicsDevice::GraphicsDevice()
{
    // PopTransformMatrix leaves this identity in place, so there is a last matrix to read even
    // when nothing is pushed. Its stamp is added below, since both stacks must have the same
    // length.
    m_transforms.Add(Matrix4::Identity);
    m_transformStamp = m_pushedTransforms.Next();
    m_transformStamps.Add(m_transformStamp);
    // Both draw lists share the one mask list, which is why BeginScene clears all three together.
    m_transparentList.Initialize(&m_maskList);
    m_opaqueList.Initialize(&m_maskList);
}

GraphicsDevice::~GraphicsDevice()
{
    // The thread's pointer to the device with the open scene must not outlive the device.
    CloseScene();
}

void GraphicsDevice::Emit(MemoryTracer* tracer)
{
    tracer->EmitType(MemoryType::Graphics);
    tracer->EmitAllocation(sizeof(*this));
    EmitElements(tracer, m_opacities);
    EmitElements(tracer, m_transforms);
    EmitElements(tracer, m_ambientColors);
    EmitElements(tracer, m_dirLights);
    EmitElements(tracer, m_colorBlends);
    for (const Ref<ColorBlendEffect>& blend : m_colorBlends)
        tracer->EmitObject(blend.Get());
    if (m_selection)
        EmitElements(tracer, *m_selection);
    EmitElements(tracer, m_depthTests);
    EmitElements(tracer, m_sortNodes);
    EmitElements(tracer, m_sortKeys);
    EmitElements(tracer, m_scratchNodes);
    EmitElements(tracer, m_scratchKeys);
    EmitElements(tracer, m_scratchIndices);
    EmitElements(tracer, m_frameLights);
    tracer->EmitObject(&m_transparentList);
    tracer->EmitObject(&m_opaqueList);
    tracer->EmitObject(&m_maskList);
}

bool GraphicsDevice::Initialize(void*, DeviceFormat::Enum format, const SizeT<int>& size, unsigned flags,
                                const String& cachePath)
{
    m_format = format;
    m_size = size;
    m_creationFlags = flags;
    m_cachePath = cachePath;
    return true;
}

bool GraphicsDevice::ResetWindow(void*)
{
    return true;
}

bool GraphicsDevice::ResetSize(const SizeT<int>& size)
{
    m_size = size;
    return true;
}

void GraphicsDevice::SetViewport(int x, int y, int width, int height)
{
    m_viewport = {x, y, Wrap(int64_t{x} + width), Wrap(int64_t{y} + height)};

    const float halfWidth = static_cast<float>(width >> 1);
    const float halfHeight = static_cast<float>(height >> 1);
    // Maps -1..1 to pixels and turns y downwards: in a 200 by 100 viewport at (0, 0), the point
    // (1, 1) lands on (200, 0).
    m_viewportMatrix = Matrix4::FromScale({halfWidth, -halfHeight, 1.0f});
    m_viewportMatrix.SetTranslation({halfWidth + static_cast<float>(x), halfHeight + static_cast<float>(y), 0.0f});
}

void GraphicsDevice::SetViewport(const RectangleT<int>& viewport)
{
    // The difference wraps just as the sum of edges does, so left plus width gives back the same
    // right edge even where the subtraction leaves the range of int.
    SetViewport(viewport.left, viewport.top, Wrap(int64_t{viewport.right} - viewport.left),
                Wrap(int64_t{viewport.bottom} - viewport.top));
}

Vector2 GraphicsDevice::ProjectCoordinate(const Matrix4& world, const Vector4& point)
{
    const Vector4 projected = world * point;
    return {projected.x, projected.y};
}

// Solves u * edge1 + v * edge2 + depth * direction = toRay by Cramer's rule. True only means that
// the triangle is not seen edge on: the point may lie outside it, so the caller has to check uv.
// On false, uv and depth keep their old values. For transformed corners (0, 0, 0), (10, 0, 0) and
// (0, 10, 0) and the selection point (2, 3), uv is (0.2, 0.3) and depth is 1.
bool GraphicsDevice::HitProjection(const Matrix4& world, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                   Vector2& uv, RealFloat& depth)
{
    const Vector3 corner = world * p0;
    const Vector3 edge1 = world * p1 - corner;
    const Vector3 edge2 = world * p2 - corner;
    const Vector2 point = GetSelectionPoint();
    // The reference point lies at z = 1, so depth is 1 minus the z of the triangle's plane there,
    // and grows as z falls.
    const Vector3 toRay = Vector3(point.x, point.y, 1.0f) - corner;
    const Vector3 direction(0.0f, 0.0f, 1.0f);

    const float determinant = Determinant(edge1, edge2, direction);
    if (std::abs(determinant) <= EdgeOnDeterminant)
        return false;

    uv = {Determinant(toRay, edge2, direction) / determinant, Determinant(edge1, toRay, direction) / determinant};
    depth = Determinant(edge1, edge2, toRay) / determinant;
    return true;
}

void GraphicsDevice::SetRenderMode()
{
    m_renderMode = RenderMode::Render;
    // Without a list, PushSelected drops what it is given.
    m_selection = nullptr;
}

void GraphicsDevice::SetSelectionMode(const Vector2& point, List<SelectionPoint>* hits)
{
    m_renderMode = RenderMode::Selection;
    m_selectionPoint = point;
    // Hits go straight into the caller's list, which has to live until another mode is set.
    m_selection = hits;
}

void GraphicsDevice::PushSelected(Node* node, const Vector2& point, const RealFloat& depth)
{
    if (node && m_selection)
        m_selection->Add({node, point, depth});
}

void GraphicsDevice::SetShadowMapMode()
{
    m_renderMode = RenderMode::ShadowMap;
    m_selection = nullptr;
}

void GraphicsDevice::Present()
{
    EndFrame(true);
}

void GraphicsDevice::EndFrame(bool)
{
    // Lights added with AddFrameLight last until here, so each frame has to add its own again.
    m_frameLights.RemoveAll();
}

void GraphicsDevice::AddFrameLight(ParallelLight* light)
{
    m_frameLights.Emplace(light);
}

Color GraphicsDevice::GetHighlightColor(const RealFloat& factor) const
{
    // A copy, so that the factor scales the alpha of the result and not that of the stored colour.
    Color color = m_highlightColor;
    color.alpha *= factor;
    return color;
}

Ref<EffectResource> GraphicsDevice::CreateEffectResource(unsigned classHash)
{
    return ClassFactory::Instance()->Create<EffectResource>(classHash);
}

TextureFormat::Enum GraphicsDevice::DeviceFormatToTextureFormat(DeviceFormat::Enum format)
{
    for (const FormatPair& pair : FormatPairs) {
        if (pair.device == format)
            return pair.texture;
    }
    // An unknown format gives the same result as None, and only the trace tells the two apart.
    Trace(TraceLevel::Error, "GraphicsDevice::DeviceFormatToTextureFormat(): Unknown device format detected.\n");
    return TextureFormat::None;
}

DeviceFormat::Enum GraphicsDevice::TextureFormatToDeviceFormat(TextureFormat::Enum format)
{
    for (const FormatPair& pair : FormatPairs) {
        if (pair.texture == format)
            return pair.device;
    }
    DebugTrace(
        TraceLevel::Info,
        "GraphicsDevice::TextureFormatToDeviceFormat(): Given texture format has no coresponding device format.\n");
    return DeviceFormat::None;
}

} // namespace lumora::zandel
