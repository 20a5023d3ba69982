// The state that timelines push around their children.

#include <lumora/render/device/GraphicsDevice.h>

#include <lumora/render/effects/ColorBlendEffect.h>
#include <lumora/render/effects/Mask.h>
#include <lumora/scene/nodes/Light.h>

#include <cstring>

namespace lumora::zandel {

namespace {

// Leaves an empty stack as it is, so a pop without a push has no effect.
template <class T>
void Pop(List<T>& stack)
{
    if (!stack.IsEmpty())
        stack.RemoveLast();
}

} // namespace

void GraphicsDevice::PushOpacity(const RealFloat& opacity)
{
    // Stored as given, not multiplied with the one below. MergeOpacity gives the product: with 0.5
    // on top it turns 0.5 into 0.25.
    m_opacities.Add(opacity);
}

void GraphicsDevice::PopOpacity()
{
    Pop(m_opacities);
}

RealFloat GraphicsDevice::MergeOpacity(const RealFloat& opacity)
{
    return m_opacities.IsEmpty() ? opacity : RealFloat(m_opacities.GetLast() * opacity);
}

RealFloat GraphicsDevice::GetOpacity()
{
    return m_opacities.IsEmpty() ? RealFloat(1.0f) : m_opacities.GetLast();
}

void GraphicsDevice::PushTransformMatrix(const Matrix4& matrix)
{
    // Both stacks grow, or neither does.
    if (m_transforms.Add(matrix) && !m_transformStamps.Add(m_pushedTransforms.Next()))
        m_transforms.RemoveLast();
    // Read back from the top, which is also right when nothing was pushed.
    m_transformStamp = m_transformStamps.GetLast();
}

void GraphicsDevice::PopTransformMatrix()
{
    // The identity at the bottom stays, so GetLast() has something to return.
    if (m_transforms.GetCount() > 1) {
        m_transforms.RemoveLast();
        m_transformStamps.RemoveLast();
        m_transformStamp = m_transformStamps.GetLast();
    }
}

// Replaces the top's stamp with the caller's, but only if the top is byte for byte the given
// matrix. Comparing bytes tells 0 from -0, which merely leaves the old stamp in place. The stamp
// on the stack and m_transformStamp have to change together.
void GraphicsDevice::NameTransformMatrix(const Matrix4& matrix, uint64_t stamp)
{
    // A device that pushes something else in its own way keeps the name it gave.
    if (stamp != TransformStamp::None && std::memcmp(&m_transforms.GetLast(), &matrix, sizeof matrix) == 0)
        m_transformStamps.GetLast() = m_transformStamp = stamp;
}

Matrix4 GraphicsDevice::MergeTransformMatrix(const Matrix4& matrix)
{
    // The given matrix goes first and the top second, the same order as worldView and projection
    // in PushMasks.
    return Matrix4Multiply(matrix, m_transforms.GetLast());
}

Matrix4 GraphicsDevice::GetTransformMatrix() const
{
    return m_transforms.GetLast();
}

void GraphicsDevice::PushAmbientLight(const Ref<AmbientLight>& light)
{
    const Color& color = light->LightColor.GetValue();
    // Each entry is the sum of the lights up to it, so the top is the whole ambient light and a
    // pop brings back the sum before. Two white lights of alpha 1 and intensity 0.25 give 0.25,
    // then 0.5.
    Color sum = GetAmbientLightColor() + color * (color.alpha * light->Intensity.GetValue());
    sum.alpha = 1.0f;
    m_ambientColors.Add(sum);
}

void GraphicsDevice::PopAmbientLight()
{
    Pop(m_ambientColors);
}

bool GraphicsDevice::HasActiveAmbientLight() const
{
    return !m_ambientColors.IsEmpty();
}

Color GraphicsDevice::GetAmbientLightColor() const
{
    return m_ambientColors.IsEmpty() ? Color::Black : m_ambientColors.GetLast();
}

void GraphicsDevice::PushDirLight(const Ref<ParallelLight>& light)
{
    m_dirLights.Add(light);
}

void GraphicsDevice::PopDirLight()
{
    Pop(m_dirLights);
}

ParallelLight* GraphicsDevice::GetActiveDirLight() const
{
    // Unlike ambient lights these are not summed: the last one pushed is the active one.
    return m_dirLights.IsEmpty() ? nullptr : m_dirLights.GetLast().Get();
}

void GraphicsDevice::PushColorBlend(const Ref<ColorBlendEffect>& blend)
{
    m_colorBlends.Add(blend);
}

void GraphicsDevice::PopColorBlend()
{
    Pop(m_colorBlends);
}

Ref<ColorBlendEffect> GraphicsDevice::GetActiveColorBlend() const
{
    return m_colorBlends.IsEmpty() ? nullptr : m_colorBlends.GetLast().Get();
}

void GraphicsDevice::PushDepthTest(bool enabled)
{
    m_depthTests.Add(enabled);
}

void GraphicsDevice::PopDepthTest()
{
    Pop(m_depthTests);
}

void GraphicsDevice::PushMasks(const List<Ref<Mask>>& masks, const Matrix4& worldView)
{
    if (masks.IsEmpty())
        return;

    // Worked out once, as the masks of one list share it.
    const Matrix4 worldViewProjection = Matrix4Multiply(worldView, GetProjectionMatrix());
    for (const Ref<Mask>& mask : masks)
        m_maskList.PushMask(mask.Get(), worldViewProjection, m_viewport);
}

void GraphicsDevice::PushMasks(const List<Ref<Mask>>& masks, const Matrix4& worldView, const Vector3& scale)
{
    PushMasks(masks, Matrix4Multiply(Matrix4::FromScale(scale), worldView));
}

void GraphicsDevice::PopMasks(const List<Ref<Mask>>& masks)
{
    // Goes against the order of the push. PopMask takes off the top entry whatever mask it is
    // given, so this list has to be as long as the one that was pushed.
    for (unsigned i = masks.GetCount(); i-- > 0;)
        m_maskList.PopMask(masks[i].Get());
}

} // namespace lumora::zandel
