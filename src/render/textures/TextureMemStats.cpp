/*
 * Provides one shared statistics object, built on first use.
 */
#include <lumora/render/textures/TextureMemStats.h>

namespace lumora::zandel {

TextureMemStats* TextureMemStats::Instance()
{
    static TextureMemStats s_instance;
    return &s_instance;
}

} // namespace lumora::zandel
