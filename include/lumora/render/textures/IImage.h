#pragma once

#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/core/Referenced.h>

namespace lumora::zandel {

class Texture;

/// The base of a host's image class that can reduce its pixels to a 16-bit texture. It holds the texture made last.
class ZANDEL_API IImage : public Referenced {
public:
    ~IImage() override;

    /// The smallest power of two that is not below `value`; 0 for 0 and where there is none.
    static unsigned int NextPowerTwo(unsigned int value);

    /// Dithers bottom-up rows of blue, green, red and, at 32 bits per pixel, alpha bytes into a new texture: `Rgb565`
    /// from 24 bits and `Rgba4444` from 32. At any other depth the texture has no pixels.
    bool DitherToTexture(unsigned char* pixels, unsigned int pitch, unsigned int width, unsigned int height);

    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    const Ref<Texture>& GetTexture() const { return m_texture; }

protected:
    IImage();

    int m_bitsPerPixel = 0;
    Ref<Texture> m_texture;
};

} // namespace lumora::zandel
