/*
 * Lets a texture stand as a glyph; an origin as high as the image puts its bottom edge on the
 * baseline.
 */
#include <lumora/text/glyphs/ImageGlyph.h>

#include <lumora/render/textures/Texture.h>

namespace lumora::zandel {

ImageGlyph::ImageGlyph(const Ref<Texture>& image)
    : Glyph({unsigned(image->SourceWidth), unsigned(image->SourceHeight)}, {0, image->SourceHeight}, {}), m_image(image)
{
}

ImageGlyph::~ImageGlyph() = default;

int ImageGlyph::AddRef() const
{
    // The count is read in a second step, so it may already include changes by other threads.
    NonVirtualReferenced::AddRef();
    return GetReferenceCount();
}

} // namespace lumora::zandel
