/*
 * Gives a node that draws nothing here a nominal square, NominalSize on each side before Scale, so
 * that layout and hit tests have a size to work with.
 */
#include <lumora/scene/nodes/Null.h>

#include <lumora/foundation/diagnostics/MemoryTracer.h>
#include <lumora/render/device/GraphicsDevice.h>

namespace lumora::zandel {

void Null::Emit(MemoryTracer* tracer)
{
    TransformNode::Emit(tracer);
    tracer->EmitTag(Null::GetClassName(), TagType::ClassName);
}

Vector3 Null::GetLayoutSize() const
{
    const Vector3& scale = Scale.GetValue();
    return {NominalSize * scale.x, NominalSize * scale.y, 1.0f};
}

void Null::SetLayoutSizeOffsetOverride(const Vector3& offset)
{
    TransformNode::SetLayoutSizeOffsetOverride(offset);
    // The base has stored the offset by now and CalculateLayoutScale reads it back, so this step
    // comes second.
    SetLayoutScale(CalculateLayoutScale());
}

SizeT<int> Null::GetSize() const
{
    return {NominalSize, NominalSize};
}

void Null::SetScaleViaSize(int width, int height)
{
    // The cast keeps the fraction: a width of half NominalSize gives a scale of 0.5.
    Scale.GetMutable().x = static_cast<float>(width) / NominalSize;
    Scale.CommitMutable(true);
    Scale.GetMutable().y = static_cast<float>(height) / NominalSize;
    Scale.CommitMutable(true);
}

void Null::InternalSelect(GraphicsDevice& device)
{
    Vector2 hit;
    RealFloat depth;
    if (IsSelect(device, {NominalSize, NominalSize}, hit, depth))
        device.PushSelected(this, hit, depth);
}

} // namespace lumora::zandel
