#pragma once

#include <lumora/foundation/math/Size.h>
#include <lumora/foundation/math/Vector.h>

namespace lumora::zandel {

class Texture;

/// Something that a layout can place: a bitmap's size, and where it lies from the pen. All in pixels.
class ZANDEL_API Glyph {
public:
    /// What AddRef and Release answer for a glyph that counts nothing and lives as long as its owner keeps it.
    static constexpr int NotCounted = static_cast<int>(0x82345678);

    Glyph(SizeT<unsigned int> size, Vector2T<int> origin, Vector2T<int> advance)
        : width(static_cast<uint16_t>(size.width)), height(static_cast<uint16_t>(size.height)), origin(origin),
          advance(advance)
    {
    }
    Glyph(const Glyph&) = default;
    virtual ~Glyph() = default;

    /// Equal for glyphs that draw from one texture.
    virtual const void* GetBatchKey() const { return nullptr; }
    /// Copies the 8-bit coverage, if the glyph has any, into rows that lie `pitch` bytes apart.
    virtual void CopyOutContent(unsigned char* /*destination*/, unsigned int /*pitch*/) const {}
    virtual int AddRef() const { return NotCounted; }
    virtual int Release() const { return NotCounted; }

    uint16_t width, height;
    /// From the pen to the bitmap's top left; y counts upwards.
    Vector2T<int> origin;
    Vector2T<int> advance;
};

/// A glyph that is drawn as a polygon of the back-end's.
class ZANDEL_API PolygonalGlyph : public Glyph {
public:
    static constexpr int NoPolygon = -1;

    using Glyph::Glyph;
    PolygonalGlyph(const PolygonalGlyph& other) : Glyph(other) {}

    int polygon = NoPolygon;
};

} // namespace lumora::zandel
