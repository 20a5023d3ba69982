#include "GlesTexture.h"
#include "OffscreenTarget.h"
#include "Texels.h"

#include <lumora/foundation/core/Align.h>
#include <lumora/render/textures/TextureMemStats.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace lumora::zandel::gles20 {
namespace {

using namespace backend;

constexpr int RgbaBytes = 4;

// A packed texel is stored with its low byte first, and GL reads it in the machine's order. The stored layouts put red
// in the highest bits and alpha in the lowest, as GL's UNSIGNED_SHORT_5_6_5 and UNSIGNED_SHORT_4_4_4_4 do.
static_assert(std::endian::native == std::endian::little);
static_assert(Rgb565Layout::RedShift == 11 && Rgb565Layout::GreenShift == 5 && Rgb565Layout::BlueShift == 0);
static_assert(Rgba4444Layout::RedShift == 12 && Rgba4444Layout::GreenShift == 8 && Rgba4444Layout::BlueShift == 4 &&
              Rgba4444Layout::AlphaShift == 0);

/// How the texels of a format go up: GL's format and type, and the bytes of a texel, the same as stored.
struct GlLayout {
    GLenum format = GL_NONE;
    GLenum type = GL_NONE;
    int bytes = 0;
    /// ES 2 has no format whose fourth byte is ignored: this one's is made opaque.
    bool opaqueFourth = false;
};

GlLayout GetGlLayout(TextureFormat::Enum format)
{
    switch (format) {
    case TextureFormat::Rgb565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    case TextureFormat::Rgba4444:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2};
    case TextureFormat::Rgb888:
        return {GL_RGB, GL_UNSIGNED_BYTE, 3};
    case TextureFormat::Rgbx8888:
        return {GL_RGBA, GL_UNSIGNED_BYTE, 4, true};
    case TextureFormat::Rgba8888:
        return {GL_RGBA, GL_UNSIGNED_BYTE, 4};
    case TextureFormat::Alpha8:
        return {GL_ALPHA, GL_UNSIGNED_BYTE, 1};
    default:
        return {};
    }
}

/// The bytes of the levels that GL makes below a first level of that size.
uint64_t GetSmallerLevelsBytes(int width, int height, const GlLayout& layout)
{
    uint64_t bytes = 0;
    while (width > 1 || height > 1) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        bytes += uint64_t(width) * height * layout.bytes;
    }
    return bytes;
}

/// The bytes from one row of a level to the next, as GL reads them.
uint64_t GetGlStride(int width, const GlLayout& layout)
{
    return AlignUp<uint64_t>(uint64_t(width) * layout.bytes, TextureRowAlignment);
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
    if (!m_adopted)
        CountDeviceMemory(0);
    m_context.reset();
    m_owner.reset();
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

void GlesTexture::Adopt(const OffscreenTarget& target)
{
    ReleaseDeviceResources();
    m_name = target.GetColor();
    m_context = target.GetContext().Share();
    m_owner = target.GetLife();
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
    // The target deleted the name.
    if (m_adopted && m_owner.expired())
        m_name = 0;
    if (!m_adopted && (m_changed || !(GetSource() == m_source)) && !Upload(state, unit))
        return false;
    if (!m_name)
        return false;

    state.BindTexture(unit, m_name);
    ApplySampling(state, unit, sampling);
    return true;
}

bool GlesTexture::Upload(StateCache& state, int unit)
{
    m_changed = false;
    m_source = GetSource();
    const GlLayout layout = GetGlLayout(GetFormat());
    Utf8String why;
    const std::optional<FirstLevel> first = FindFirstLevel(*this, why);
    if (!first)
        return Refuse(why);
    const MipLevel& level = first->level;
    const List<MipLevel>& levels = Levels;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (level.width > largest || level.height > largest)
        return Refuse(Utf8String::Format("%d x %d is larger than the %d texels on a side that the device takes",
                                         level.width, level.height, int(largest)));

    // Whether GL can read a level's rows where they lie: not RGBX's, nor padded ones, nor a last row that ends within
    // its padding, since GL may read a whole stride of it too.
    const auto liesAsGlReads = [&](const MipLevel& stored, uint64_t stride) {
        const uint64_t glStride = GetGlStride(stored.width, layout);
        return !layout.opaqueFourth && stride == glStride &&
               stored.offset + stored.height * glStride <= first->available;
    };
    const uint64_t expansion =
        (IsCompacted() ? first->available : 0) +
        (liesAsGlReads(level, first->stride) ? 0 : GetGlStride(level.width, layout) * level.height);
    if (!IsWithinExpansion(expansion, why))
        return Refuse(why);

    ScopedPointer<unsigned char[]> unpacked;
    const unsigned char* pixels = Pixels.GetValue().GetData();
    if (IsCompacted()) {
        if (!DecompressPixel(unpacked) || !unpacked.Get())
            return Refuse("its compacted pixels cannot be unpacked");
        pixels = unpacked.Get();
    }

    // The rows of a stored level as GL takes them: where they lie, when GL can read them there, else copied into
    // `rows`. Null when the pixels end before the level does, which the first level's cannot.
    std::vector<uint8_t> rows;
    const auto arrange = [&](const MipLevel& stored, uint64_t stride) -> const uint8_t* {
        const uint64_t rowSize = uint64_t(stored.width) * layout.bytes, glStride = GetGlStride(stored.width, layout);
        if (!pixels || !first->Holds(stored, stride))
            return nullptr;
        const uint8_t* start = pixels + stored.offset;
        if (liesAsGlReads(stored, stride))
            return start;
        rows.assign(glStride * stored.height, 0);
        for (int y = 0; y < stored.height; ++y) {
            uint8_t* row = rows.data() + y * glStride;
            std::memcpy(row, start + y * stride, rowSize);
            for (int x = 0; layout.opaqueFourth && x < stored.width; ++x)
                row[x * RgbaBytes + 3] = OpaqueAlpha;
        }
        return rows.data();
    };
    const uint8_t* texels = arrange(level, first->stride);

    if (!m_name)
        glGenTextures(1, &m_name);
    state.SelectTexture(unit, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, TextureRowAlignment);
    glTexImage2D(GL_TEXTURE_2D, 0, layout.format, level.width, level.height, 0, layout.format, layout.type, texels);
    uint64_t allocated = uint64_t(level.width) * level.height * layout.bytes;
    // Texels show as blocks where the texture is enlarged, as on the software back-end.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (!CanMipmap(level.width, level.height)) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else {
        // The levels that the texture brings go up as they are; GL makes them only where there are none, or where
        // they do not form a whole chain within the pixels.
        bool stored = IsWholeChain(levels);
        uint64_t smallerBytes = 0;
        for (unsigned i = 1; stored && i < levels.GetCount(); ++i) {
            const MipLevel& smaller = levels[i];
            const uint8_t* smallerTexels = arrange(smaller, GetGlStride(smaller.width, layout));
            stored = smallerTexels != nullptr;
            if (stored) {
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), layout.format, smaller.width, smaller.height, 0,
                             layout.format, layout.type, smallerTexels);
                smallerBytes += uint64_t(smaller.width) * smaller.height * layout.bytes;
            }
        }
        if (!stored) {
            glGenerateMipmap(GL_TEXTURE_2D);
            smallerBytes = GetSmallerLevelsBytes(level.width, level.height, layout);
        }
        allocated += smallerBytes;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CountDeviceMemory(allocated);
    m_sampling = {GL_REPEAT, GL_REPEAT};
    ApplySampling(state, unit, {});
    return true;
}

bool GlesTexture::Refuse(const Utf8String& reason)
{
    // A copy of earlier pixels is not to stand in for these.
    if (m_name && m_context)
        m_context->Delete(GlObject::Texture, m_name);
    m_name = 0;
    CountDeviceMemory(0);
    TraceNotDrawn(*this, reason);
    return false;
}

void GlesTexture::CountDeviceMemory(uint64_t bytes)
{
    const auto stored = static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
    TextureMemStats::Instance()->DecrementTotalLoadedTextureMem(GetAllocatedSize());
    TextureMemStats::Instance()->IncrementTotalLoadedTextureMem(stored);
    SetAllocatedSize(stored);
}

SizeT<int> GlesTexture::GetFirstLevelSize() const
{
    const List<MipLevel>& levels = Levels;
    return levels.IsEmpty() ? SizeT<int>(Width, Height) : SizeT<int>(levels[0].width, levels[0].height);
}

float GlesTexture::GetTexelReading(const SamplingState& sampling) const
{
    float wraps = 0.0f;
    if (const SizeT<int> size = GetFirstLevelSize(); !CanMipmap(size.width, size.height)) {
        wraps += sampling.wrapS == GL_REPEAT ? TexelReading::RepeatS : 0.0f;
        wraps += sampling.wrapT == GL_REPEAT ? TexelReading::RepeatT : 0.0f;
    }
    // GL samples an alpha texture as black.
    if (GetFormat() == TextureFormat::Alpha8 && !m_adopted)
        return TexelReading::AlphaOnly + wraps;
    return (Premultiply ? TexelReading::Premultiplied : TexelReading::Straight) + wraps;
}

void GlesTexture::ApplySampling(StateCache& state, int unit, const SamplingState& sampling)
{
    if (sampling == m_sampling)
        return;
    // The parameters go to the active unit's texture, which is this one only once it is selected.
    state.SelectTexture(unit, m_name);
    // Without full support a texture whose sides are not powers of two only clamps; the shader repeats it.
    const SizeT<int> size = GetFirstLevelSize();
    const bool canRepeat = CanMipmap(size.width, size.height);
    const auto wrap = [&](GLenum mode) { return canRepeat ? mode : GL_CLAMP_TO_EDGE; };
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(sampling.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(sampling.wrapT));
    m_sampling = sampling;
}

void BuiltInTexture::Create(StateCache& state, std::span<const uint8_t> texels, GLenum filter)
{
    glGenTextures(1, &m_name);
    state.SelectTexture(0, m_name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(texels.size() / RgbaBytes), 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void BuiltInTexture::Release(GlContext& context)
{
    context.Delete(GlObject::Texture, m_name);
    m_name = 0;
}

} // namespace lumora::zandel::gles20
