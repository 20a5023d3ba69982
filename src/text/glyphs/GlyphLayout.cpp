/*
 * Hands out one shared empty layout, created on the first call.
 */
#include <lumora/text/glyphs/GlyphLayout.h>

namespace lumora::zandel {

const Ref<const ListGlyphLayout>& ListGlyphLayout::Empty()
{
    static const Ref<const ListGlyphLayout> empty = new ListGlyphLayout;
    return empty;
}

} // namespace lumora::zandel
