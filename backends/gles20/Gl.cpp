/*
 * Traces one GL error with the call and source place that CheckGl hands over, where assertions are
 * on.
 */
#include "Gl.h"

#if ZANDEL_ASSERTIONS

#include <lumora/foundation/diagnostics/Trace.h>

namespace lumora::zandel::gles20 {

void TraceGlError(GLenum error, const char* call, const char* file, int line)
{
    Trace(TraceLevel::Error, "OpenGL ES error 0x%x in %s at %s:%d.\n", error, call, file, line);
}

} // namespace lumora::zandel::gles20

#endif
