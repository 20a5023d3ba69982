#include "GlesTexture.h"
#include "Texels.h"

#include <lumora/foundation/core/Align.h>
#include <lumora/foundation/diagnostics/Trace.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace lumora::zandel::gles20 {
namespace {

using namespace backend;

constexpr int RgbaBytes = 4;

/// The 8-bit RGBA of the texel at `x` of a row, as the software back-end reads it.
void ExpandTexel(TextureFormat::Enum format, const unsigned char* row, size_t x, uint8_t* rgba)
{
    switch (format) {
    case TextureFormat::Alpha8:
        rgba[0] = rgba[1] = rgba[2] = UINT8_MAX;
        rgba[3] = row[x];
        return;
    case TextureFormat::Rgb565: {
        using Layout = Rgb565Layout;
        const unsigned pixel = row[2 * x] | row[2 * x + 1] << 8;
        rgba[0] = Widen(pixel, Layout::RedShift, Layout::RedBits);
        rgba[1] = Widen(pixel, Layout::GreenShift, Layout::GreenBits);
        rgba[2] = Widen(pixel, Layout::BlueShift, Layout::BlueBits);
        rgba[3] = OpaqueAlpha;
        return;
    }
    case TextureFormat::Rgba4444: {
        using Layout = Rgba4444Layout;
        const unsigned pixel = row[2 * x] | row[2 * x + 1] << 8;
        rgba[0] = Widen(pixel, Layout::RedShift, Layout::ChannelBits);
        rgba[1] = Widen(pixel, Layout::GreenShift, Layout::ChannelBits);
        rgba[2] = Widen(pixel, Layout::BlueShift, Layout::ChannelBits);
        rgba[3] = Widen(pixel, Layout::AlphaShift, Layout::ChannelBits);
        return;
    }
    default: {
        const unsigned char* pixel = row + x * (format == TextureFormat::Rgb888 ? 3 : 4);
        rgba[0] = pixel[0];
        rgba[1] = pixel[1];
        rgba[2] = pixel[2];
        rgba[3] = format == TextureFormat::Rgba8888 ? pixel[3] : OpaqueAlpha;
        return;
    }
    }
}

bool IsPowerOfTwo(int length)
{
    return std::has_single_bit(static_cast<unsigned>(length));
}

/// ES 2 samples a texture whose sides are not powers of two only without levels and clamped, unless it says that it
/// can do more.
bool CanMipmap(int width, int height)
{
    static const bool hasFullNpot = [] {
        const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions && std::strstr(extensions, "GL_OES_texture_npot");
    }();
    return hasFullNpot || (IsPowerOfTwo(width) && IsPowerOfTwo(height));
}

/// Whether the stored levels after the first halve each side down to 1 × 1, as GL needs of a whole chain.
bool IsWholeChain(const List<MipLevel>& levels)
{
    if (levels.GetCount() < 2)
        return false;
    for (unsigned i = 1; i < levels.GetCount(); ++i) {
        if (levels[i].width != std::max(levels[i - 1].width / 2, 1) ||
            levels[i].height != std::max(levels[i - 1].height / 2, 1))
            return false;
    }
    const MipLevel& last = levels[levels.GetCount() - 1];
    return last.width == 1 && last.height == 1;
}

} // namespace

void GlesTexture::ReleaseDeviceResources()
{
    // An adopted name belongs to the target that drew into it.
    if (m_name && !m_adopted && m_context)
        m_context->Delete(GlObject::Texture, m_name);
    m_context.reset();
    m_name = 0;
    m_adopted = false;
    m_changed = true;
}

void GlesTexture::Initialize(int width, int height, TextureFormat::Enum format, const void* pixels, int pitch)
{
    Texture::Initialize(width, height, format, pixels, pitch);
    m_changed = true;
}

void GlesTexture::Replace(int width, int height, TextureFormat::Enum format, const void* pixels, int pitch)
{
    Texture::Replace(width, height, format, pixels, pitch);
    m_changed = true;
}

void GlesTexture::OnReloaded()
{
    Texture::OnReloaded();
    m_changed = true;
}

GlesTexture::Source GlesTexture::GetSource() const
{
    return {Pixels.GetValue().GetData(),
            Pixels.GetValue().GetSize(),
            Width,
            Height,
            Format,
            static_cast<int>(Levels.GetValue().GetCount())};
}

void GlesTexture::Adopt(GLuint name, GlContext& context)
{
    ReleaseDeviceResources();
    m_name = name;
    m_context = context.Share();
    m_adopted = true;
    m_changed = false;
    m_source = GetSource();
    m_sampling = {};
    SetFlipped(true);
}

bool GlesTexture::Bind(GlContext& context, int unit, const SamplingState& sampling)
{
    if (m_context.get() != &context) {
        ReleaseDeviceResources();
        m_context = context.Share();
    }
    StateCache& state = context.GetState();
    if (!m_adopted && (m_changed || !(GetSource() == m_source)) && !Upload(state, unit))
        return false;
    if (!m_name)
        return false;

    state.BindTexture(unit, m_name);
    ApplySampling(sampling);
    return true;
}

bool GlesTexture::Upload(StateCache& state, int unit)
{
    m_changed = false;
    m_source = GetSource();
    const TextureFormat::Enum format = GetFormat();
    const List<MipLevel>& levels = Levels;
    const MipLevel level = levels.IsEmpty() ? MipLevel{Width, Height, 0, 0} : levels[0];
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!IsDrawableFormat(format) || level.width <= 0 || level.height <= 0 || level.offset < 0 ||
        level.width > maxSize || level.height > maxSize)
        return false;

    ScopedPointer<unsigned char[]> unpacked;
    const unsigned char* pixels = Pixels.GetValue().GetData();
    uint64_t available = static_cast<uint64_t>(Pixels.GetValue().GetSize());
    if (IsCompacted()) {
        if (!DecompressPixel(unpacked) || !unpacked.Get())
            return false;
        pixels = unpacked.Get();
        available = static_cast<uint64_t>(GetDataDecompressedSize());
    }

    // A padded level can be wider than the texture says that it is; the smaller levels are packed to the row alignment.
    const uint64_t firstStride = std::max<uint64_t>(
        GetStride(), AlignUp<uint64_t>(uint64_t(level.width) * GetBytesPerPixel(format), TextureRowAlignment));
    std::vector<uint8_t> rgba;
    const auto expand = [&](const MipLevel& stored, uint64_t stride) {
        const uint64_t rowSize = uint64_t(stored.width) * GetBytesPerPixel(format);
        if (!pixels || stored.offset < 0 ||
            stored.offset + (stored.height - uint64_t{1}) * stride + rowSize > available)
            return false;
        rgba.resize(size_t(stored.width) * stored.height * RgbaBytes);
        for (int y = 0; y < stored.height; ++y) {
            const unsigned char* row = pixels + stored.offset + y * stride;
            for (int x = 0; x < stored.width; ++x)
                ExpandTexel(format, row, x, &rgba[(size_t(y) * stored.width + x) * RgbaBytes]);
        }
        return true;
    };
    if (!expand(level, firstStride))
        return false;

    if (!m_name)
        glGenTextures(1, &m_name);
    state.BindTexture(unit, m_name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Texels show as blocks where the texture is enlarged, as on the software back-end.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (!CanMipmap(level.width, level.height)) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else {
        // The levels that the texture brings go up as they are; GL makes them only where there are none, or where
        // they do not form a whole chain within the pixels.
        bool stored = IsWholeChain(levels);
        for (unsigned i = 1; stored && i < levels.GetCount(); ++i) {
            const MipLevel& smaller = levels[i];
            stored = expand(smaller,
                            AlignUp<uint64_t>(uint64_t(smaller.width) * GetBytesPerPixel(format), TextureRowAlignment));
            if (stored)
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA, smaller.width, smaller.height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, rgba.data());
        }
        if (!stored)
            glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    }
    m_sampling = {GL_REPEAT, GL_REPEAT};
    ApplySampling({});
    return true;
}

void GlesTexture::ApplySampling(const SamplingState& sampling)
{
    if (sampling == m_sampling)
        return;
    // Without full support a texture whose sides are not powers of two only clamps.
    const bool canRepeat = CanMipmap(Width, Height);
    const auto wrap = [&](GLenum mode) { return canRepeat ? mode : GL_CLAMP_TO_EDGE; };
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(sampling.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(sampling.wrapT));
    m_sampling = sampling;
}

void BuiltInTexture::Create(std::span<const uint8_t> texels, GLenum filter)
{
    glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(texels.size() / RgbaBytes), 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void BuiltInTexture::Release()
{
    if (m_name)
        glDeleteTextures(1, &m_name);
    m_name = 0;
}

} // namespace lumora::zandel::gles20
