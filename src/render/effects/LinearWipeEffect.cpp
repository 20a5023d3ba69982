/*
 * Builds an alpha texture of the node's layout size that wipes it along a straight, feathered
 * edge. WipeEffect calls GenerateTextureID first, and CreateTexture when no texture with that ID
 * is found. FillPixels picks the direction from the angle, FillRamp turns completion and feather
 * into pixel positions, and GenerateAlphaInfo writes the one-dimensional ramp that FillPixels then
 * repeats over the image.
 */
#include <lumora/render/effects/LinearWipeEffect.h>

#include <lumora/foundation/core/Align.h>
#include <lumora/foundation/math/Saturate.h>
#include <lumora/render/textures/Texture.h>
#include <lumora/scene/nodes/TransformNode.h>

#include <algorithm>

namespace lumora::zandel {

namespace {

constexpr float FromLastRow = 0.0f;
constexpr float FromFirstColumn = 90.0f;
constexpr float FromFirstRow = 180.0f;
constexpr float FromLastColumn = 270.0f;

constexpr float Percent = 100.0f;

} // namespace

LinearWipeEffect::LinearWipeEffect()
{
    LinearWipeEffect::RegisterProperties();
}

LinearWipeEffect::LinearWipeEffect(const LinearWipeEffect& other) : WipeEffect(other)
{
    Properties::Copy(*this, other);
    LinearWipeEffect::RegisterProperties();
}

void LinearWipeEffect::RegisterProperties()
{
    WipeEffect::RegisterProperties();
    Properties::Register(*this, m_propertyList);
}

void LinearWipeEffect::Emit(MemoryTracer* tracer)
{
    WipeEffect::Emit(tracer);
    EmitTexture(tracer, u"LinearWipe texture");
}

unsigned int LinearWipeEffect::GenerateTextureID()
{
    return GetClassNameHash(
        String::Format(u"LinearWipeEffect_C%f_A%f_F%f", Completion.GetValue(), Angle.GetValue(), Feather.GetValue()));
}

Ref<Texture> LinearWipeEffect::CreateTexture()
{
    HoldTexture({});
    if (!GetNode())
        return {};

    const Vector3 size = GetNode()->GetLayoutSize();
    const int width = SaturateCast<int>(size.x);
    const int height = SaturateCast<int>(size.y);
    // Rows are padded to TextureRowAlignment. The 64-bit type lets the size check below multiply
    // without overflow; once it passes, both the stride and the total fit in int.
    const int64_t stride = AlignUp<int64_t>(width, TextureRowAlignment);

    Binary pixels;
    if (width <= 0 || height <= 0 || stride * height > INT32_MAX ||
        !pixels.Resize(static_cast<unsigned>(stride * height)))
        return {};

    FillPixels(pixels.GetWritableData(), width, height, static_cast<int>(stride));
    return HoldTexture(
        Texture::CreateTexture(width, height, TextureFormat::Alpha8, pixels.GetData(), static_cast<int>(stride)));
}

/// The ramp is computed once, at the start of the pixels, and spread from there.
void LinearWipeEffect::FillPixels(unsigned char* pixels, int width, int height, int stride) const
{
    const float angle = Angle.GetValue();
    if (angle == FromFirstColumn || angle == FromLastColumn) {
        FillRamp(pixels, stride, width, angle == FromLastColumn);
        for (int y = 1; y < height; ++y)
            std::copy_n(pixels, stride, pixels + y * stride);
    } else if (angle == FromFirstRow || angle == FromLastRow) {
        // Here the ramp runs down the image: byte y of the first height bytes holds the alpha for
        // row y. They fit, since a row is at least one byte wide.
        FillRamp(pixels, height, height, angle == FromLastRow);
        // Backwards, so that no row covers a byte of the ramp that is still needed.
        for (int y = height - 1; y >= 0; --y) {
            const unsigned char alpha = pixels[y];
            std::fill_n(pixels + y * stride, stride, alpha);
        }
    } else {
        // An angle other than the four above gives a mask without a wipe.
        std::fill_n(pixels, height * stride, Opaque);
    }
}

/// `extent` is the part of the line's `count` bytes that covers the node.
void LinearWipeEffect::FillRamp(unsigned char* line, int count, int extent, bool fromFarSide) const
{
    const float completion = Completion.GetValue() / Percent;
    // With an extent of 100, a completion of 25 and a feather of 10, the middle is 25 and the ramp
    // runs from 15 to 35. From the far side the middle is 75, the ramp runs from 65 to 85, and the
    // two alpha values swap.
    const float middle = static_cast<float>(extent) * (fromFarSide ? 1.0f - completion : completion);
    const float feather = Feather.GetValue();

    const int start = SaturateCast<int>(middle - feather);
    const int end = SaturateCast<int>(static_cast<float>(start) + 2.0f * feather);
    GenerateAlphaInfo(line, count, SaturateCast<int>(2.0f * feather), start, fromFarSide ? Opaque : Transparent, end,
                      fromFarSide ? Transparent : Opaque);
}

bool LinearWipeEffect::GenerateAlphaInfo(unsigned char* buffer, int count, int featherWidth, int start,
                                         unsigned char from, int end, unsigned char to)
{
    if (!buffer)
        return false;

    int position = 0;
    for (; position < std::min(count, start); ++position)
        buffer[position] = from;
    // A negative start makes the ramp begin partway: from -10 with a width of 20, position 0 is
    // already halfway. With a feather of 0, start equals end, so this loop does not run and
    // nothing is divided by 0.
    for (; position < std::min(count, end); ++position) {
        const float progress = static_cast<float>(int64_t(position) - start) / static_cast<float>(featherWidth);
        buffer[position] = static_cast<unsigned char>(SaturateCast<uint32_t>(from + progress * float(to - from)));
    }
    for (; position < count; ++position)
        buffer[position] = to;
    return true;
}

} // namespace lumora::zandel
