/*
 * Builds a one-byte-per-pixel alpha texture that is opaque except for a few graded lines along the
 * chosen edges. The size, edges and depth are hashed into the texture ID, and WipeEffect calls
 * CreateTexture when the library has no texture with that ID. CreateTexture fills the buffer with
 * Opaque, SoftenEdge turns the edge flags into offsets, and SoftenLine lowers the pixels that
 * those offsets reach.
 */
#include <lumora/render/effects/AntiAliasWipeEffect.h>

#include <lumora/render/textures/Texture.h>

#include <algorithm>

namespace lumora::zandel {

AntiAliasWipeEffect::AntiAliasWipeEffect()
{
    AntiAliasWipeEffect::RegisterProperties();
}

AntiAliasWipeEffect::AntiAliasWipeEffect(const AntiAliasWipeEffect& other) : WipeEffect(other)
{
    Properties::Copy(*this, other);
    AntiAliasWipeEffect::RegisterProperties();
}

void AntiAliasWipeEffect::RegisterProperties()
{
    WipeEffect::RegisterProperties();
    Properties::Register(*this, m_propertyList);
}

void AntiAliasWipeEffect::Emit(MemoryTracer* tracer)
{
    WipeEffect::Emit(tracer);
    EmitTexture(tracer, u"AntiAliasWipe texture");
}

unsigned int AntiAliasWipeEffect::GenerateTextureID()
{
    return GetClassNameHash(String::Format(u"AntiAliasWipeEffect_W%d_H%d_B%u_D%d", Width.GetValue(), Height.GetValue(),
                                           Boundary.GetValue(), AADepth.GetValue()));
}

bool AntiAliasWipeEffect::HasPixels() const
{
    // The division keeps Width * Height within int, and it comes last so that Height is above 0 by
    // then.
    return Width > 0 && Height > 0 && Width <= INT32_MAX / Height;
}

Ref<Texture> AntiAliasWipeEffect::CreateTexture()
{
    HoldTexture({});

    Binary pixels;
    if (!HasPixels() || !pixels.Resize(static_cast<unsigned int>(Width * Height)))
        return {};

    std::fill_n(pixels.GetWritableData(), pixels.GetSize(), Opaque);
    SoftenEdge(pixels.GetWritableData());
    return HoldTexture(Texture::CreateTexture(Width, Height, TextureFormat::Alpha8, pixels.GetData(), Width));
}

void AntiAliasWipeEffect::SoftenEdge(unsigned char* pixels) const
{
    if (!HasPixels())
        return;

    const int width = Width;
    const int height = Height;
    const int size = width * height;
    if (Boundary & ImageEdge::LastRow)
        SoftenLine(pixels, {1, -width, size - width, width});
    if (Boundary & ImageEdge::FirstRow)
        SoftenLine(pixels, {1, width, 0, width});
    if (Boundary & ImageEdge::FirstColumn)
        SoftenLine(pixels, {width, 1, 0, size});
    if (Boundary & ImageEdge::LastColumn)
        SoftenLine(pixels, {width, -1, width - 1, size});
}

void AntiAliasWipeEffect::SoftenLine(unsigned char* pixels, Offset offset) const
{
    constexpr unsigned char Caps[] = {50, 100, 200};
    if (!pixels || !HasPixels() || offset.pixelStep <= 0 || offset.span < offset.pixelStep)
        return;

    // Span / pixelStep is the number of pixels in a line, so a 4 by 3 image has 12 / (4 / 1) = 3
    // rows but 12 / (12 / 4) = 4 columns. Without this limit, a large AADepth would run off a
    // small image.
    const int existingLines = Width * Height / (offset.span / offset.pixelStep);
    const int lines = std::min({AADepth.GetValue(), existingLines, static_cast<int>(std::size(Caps))});
    for (int line = 0; line < lines; ++line) {
        unsigned char* first = pixels + offset.firstPixel + line * offset.lineStep;
        // The outermost line is capped at 50, the next at 100, then 200. The minimum lets a corner
        // shared by two edges keep the lower value, whichever edge came first.
        for (int along = 0; along < offset.span; along += offset.pixelStep)
            first[along] = std::min(first[along], Caps[line]);
    }
}

} // namespace lumora::zandel
