/*
 * Brackets a frame: the statistics open first and close last, so the clear, the glyph cache's work
 * and the present fall between them.
 */
#include <lumora/foundation/diagnostics/Statistics.h>
#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/zandel.h>

namespace lumora::zandel {

void BeginFrame(GraphicsDevice& device)
{
    Statistics::Instance().BeginFrame();
    device.Clear();
}

void EndFrame(GraphicsDevice& device, long long)
{
    GlyphCache::ProcessAll_RenderThread();
    device.Present();
    Statistics::Instance().EndFrame();
}

} // namespace lumora::zandel
