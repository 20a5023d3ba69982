#pragma once

#include "GlContext.h"

#include <lumora/foundation/strings/String.h>
#include <lumora/render/textures/Texture.h>

#include <cmath>
#include <span>
#include <typeinfo>
#include <vector>

namespace lumora::zandel::gles20 {

class OffscreenTarget;

/// What a texture's GL copy is sampled with.
struct SamplingState {
    GLenum wrapS = GL_CLAMP_TO_EDGE;
    GLenum wrapT = GL_CLAMP_TO_EDGE;

    bool operator==(const SamplingState&) const = default;
};

/// How a shader reads the texels of the texture on a unit, handed to it as one float for each unit.
struct TexelReading {
    static constexpr float Straight = 0.0f;
    /// The colours are multiplied by their alpha.
    static constexpr float Premultiplied = 1.0f;
    /// Only alpha is stored, and the colour is white.
    static constexpr float AlphaOnly = 2.0f;
    /// Added to one of those where GL cannot repeat the texture on that axis, so that the shader wraps the coordinate.
    static constexpr float RepeatS = 4.0f;
    static constexpr float RepeatT = 8.0f;

    /// Which of the first three a reading holds.
    static float GetKind(float reading) { return std::fmod(reading, RepeatS); }
};

/// A texture with a copy on the GPU. The copy is made when the texture is first drawn, and again only after its pixels,
/// size or format change or it is drawn in another context; it is freed with the texture, on any thread: the name goes
/// back to its context (`GlContext::Delete`). Render thread only, but for its release.
///
/// Each format goes up as it is stored, as GL takes it: 5-6-5 and 4-4-4-4 as packed shorts, alpha alone as `GL_ALPHA`,
/// RGB and RGBA as bytes. Only what ES 2 lacks is changed, within the same size: the padding byte of RGBX becomes an
/// opaque alpha. Compacted pixels are unpacked first. A texture that is larger than the device takes, that is
/// malformed, or whose copy would take more than a bound on the way, is not drawn, with one trace that names it and
/// says why. A minified texture samples a smaller level: the texture's own where its `Levels` halve down to 1 × 1, else
/// one that GL makes from the first. `GetAllocatedSize` and `TextureMemStats` count the copy's bytes.
class GlesTexture final : public Texture {
public:
    /// The texture as one of these, or null: one comparison of types, since nothing derives from it.
    static GlesTexture* Find(Texture* texture)
    {
        return texture && typeid(*texture) == typeid(GlesTexture) ? static_cast<GlesTexture*>(texture) : nullptr;
    }

    ~GlesTexture() override { ReleaseDeviceResources(); }

    void ReleaseDeviceResources() override;
    void Initialize(int width, int height, TextureFormat::Enum format, const void* pixels, int pitch) override;
    void Replace(int width, int height, TextureFormat::Enum format, const void* pixels, int pitch) override;
    void OnReloaded() override;

    /// Binds the copy to `unit`, making it first where needed. False, with nothing bound, when the pixels cannot be
    /// drawn.
    bool Bind(GlContext& context, int unit, const SamplingState& sampling);

    /// Whether `Bind` would find the copy as it is, without making it again.
    bool IsCurrent(const GlContext& context) const
    {
        return m_context.get() == &context && m_name &&
               (m_adopted ? !m_owner.expired() : !m_changed && GetSource() == m_source);
    }

    /// Shows a GL texture that the device draws into, whose rows lie bottom-up. Its owner frees it.
    /// Once the target is gone, with its name, the texture binds nothing: a material or node that holds it longer
    /// draws without it.
    void Adopt(const OffscreenTarget& target);

    /// The `TexelReading` for the shader that samples the copy so: the repeat that GL cannot do is the shader's.
    float GetTexelReading(const SamplingState& sampling) const;

private:
    /// What changes when the pixels do, as far as this class can see without reading them.
    struct Source {
        const unsigned char* data = nullptr;
        int64_t size = 0;
        int width = 0, height = 0, format = 0, levels = 0;
        bool operator==(const Source&) const = default;
    };

    Source GetSource() const;
    bool Upload(StateCache& state, int unit);
    /// Leaves the texture without a copy until its pixels change, and traces why. False.
    bool Refuse(const Utf8String& reason);
    void CountDeviceMemory(uint64_t bytes);
    /// Sets the wrap modes where they change, on the texture bound to `unit`.
    void ApplySampling(StateCache& state, int unit, const SamplingState& sampling);
    /// The size that the copy has in GL.
    SizeT<int> GetFirstLevelSize() const;

    GLuint m_name = 0;
    std::shared_ptr<GlContext> m_context;
    bool m_changed = true;
    bool m_adopted = false;
    /// The target whose colour an adopted texture shows, for as long as it lives.
    std::weak_ptr<const void> m_owner;
    Source m_source;
    SamplingState m_sampling;
};

/// An RGBA texture of one row that the device makes itself: the white of a texture variable without a texture, and
/// the coverage ramp of edge softening.
class BuiltInTexture {
public:
    void Create(StateCache& state, std::span<const uint8_t> texels, GLenum filter);
    void Release(GlContext& context);
    GLuint GetName() const { return m_name; }

private:
    GLuint m_name = 0;
};

} // namespace lumora::zandel::gles20
