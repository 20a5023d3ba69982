#pragma once

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/text/fonts/Font.h>

namespace lumora::zandel {

class GlyphCache;

/// The font whose glyphs are rendered on demand into texture atlases, which it owns.
class ZANDEL_API BitmapFont : public Font {
public:
    BitmapFont();
    ~BitmapFont() override;

    /// A second call takes the metrics anew and keeps the glyphs.
    bool Initialize() override;
    bool Save(Serializer& writer) override;
    bool Load(Deserializer& reader) override;
    Ref<Texture> FindTargetTexture(unsigned int key) override;
    const Glyph* GetGlyph(unsigned int index) const override;
    void Emit(MemoryTracer* tracer) override;

    /// Null before `Initialize`.
    GlyphCache* GetGlyphCache() const { return m_cache.Get(); }

private:
    ScopedPointer<GlyphCache> m_cache;
};

} // namespace lumora::zandel
