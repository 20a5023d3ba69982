#pragma once

#include <lumora/foundation/math/Color.h>
#include <lumora/text/fonts/Font.h>
#include <lumora/text/glyphs/Glyph.h>

namespace lumora::zandel {

/// One placed glyph: a FontGlyph when there is a font, else an ImageGlyph.
struct GlyphInstance {
    struct Corner {
        enum Enum { LeadingTop, LeadingBottom, TrailingTop, TrailingBottom, Count };
    };

    /// The font owns the glyph, so the glyph is always let go first.
    Ref<Font> font;
    Ref<const Glyph> glyph;
    /// The top left of the glyph's bitmap.
    Vector2 position;
    Color colors[Corner::Count];

    GlyphInstance() = default;
    GlyphInstance(const GlyphInstance&) = default;
    GlyphInstance(GlyphInstance&&) = default;

    GlyphInstance& operator=(GlyphInstance other)
    {
        Swap(other);
        return *this;
    }

    void Swap(GlyphInstance& other)
    {
        font.Swap(other.font);
        glyph.Swap(other.glyph);
        std::swap(position, other.position);
        std::swap(colors, other.colors);
    }
};

/// Consecutive instances that share a font and a texture, and so draw together.
struct GlyphBatch {
    Ref<Font> font;
    const void* batchKey = nullptr;
    uint32_t first = 0;
    uint32_t count = 0;
};

/// What a layout writes into.
class ZANDEL_API IGlyphLayout {
public:
    virtual void AddGlyph(const GlyphInstance& instance) = 0;
    virtual void SetExtents(const Size& extents) = 0;
    virtual ~IGlyphLayout() = default;
};

/// A layout's result. The layout thread fills it once; after that it is only read.
class ZANDEL_API ListGlyphLayout : public IGlyphLayout, public Referenced {
public:
    /// Stands for a text that has no layout yet.
    static const Ref<const ListGlyphLayout>& Empty();

    void AddGlyph(const GlyphInstance& instance) override { glyphs.Add(instance); }
    void SetExtents(const Size& size) override { extents = size; }

    List<GlyphInstance> glyphs;
    Size extents;
};

} // namespace lumora::zandel

template <>
inline constexpr bool lumora::IsRelocatable<lumora::zandel::GlyphInstance> = true;
