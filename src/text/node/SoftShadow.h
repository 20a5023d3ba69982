#pragma once

#include <lumora/foundation/math/Rectangle.h>
#include <lumora/text/glyphs/GlyphLayout.h>
#include <lumora/text/layout/LayoutParameters.h>

namespace lumora::zandel {

/// Makes the blurred picture of a layout's glyphs. Inline images cast no shadow.
struct SoftShadow {
    /// The blur's radius in pixels.
    float softness;
    /// What the densest pixel becomes, modulo 256.
    float opacity;
    TextHorizontalAlignment::Enum alignment;

    /// A byte for each pixel of `rectangle`, which is a multiple of 4 wide. Empty, with `rectangle` untouched, when
    /// there is no softness or the picture would be absurdly large.
    Binary Build(const ListGlyphLayout& layout, Rectangle& rectangle) const;

    static void TraceNoMemory(double size);
};

} // namespace lumora::zandel
