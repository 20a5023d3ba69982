#pragma once

#include <EGL/egl.h>

namespace lumora::zandel::gles20 {

/// The EGL display, and the one OpenGL ES 2.0 context that draws into a device's surface. Only EGL 1.4 is called; the
/// surfaceless platform is taken where a library offers it and there is no default display. The display is shared by
/// every platform in the process and terminated when the last one closes.
///
/// A phone's window is an `ANativeWindow*` and a desktop's an X11 `Window`: either is given as the native window.
/// Without one the context has a pbuffer, with the config's depth and stencil. Render thread only.
class EglPlatform {
public:
    EglPlatform() = default;
    EglPlatform(const EglPlatform&) = delete;
    EglPlatform& operator=(const EglPlatform&) = delete;
    ~EglPlatform() { Close(); }

    /// Opens the display and makes a context for 8-bit colour, or for 5-6-5 when `lowColor`, with depth and stencil.
    bool Open(bool lowColor);
    void Close();

    /// Draws into the window, or into a pbuffer of that size for a null window. False leaves no surface current.
    bool AttachSurface(void* window, int width, int height);
    bool HasWindow() const { return m_hasWindow; }
    /// Without a window: draws into a new pbuffer of that size, made before the one before goes, which stays current
    /// where EGL makes none of that size. A pbuffer is framebuffer 0, and its rows are read from the bottom.
    bool ResizePbuffer(int width, int height);
    /// Makes the context current with its surface on the calling thread, as each device does before it draws. False
    /// when there is none.
    bool MakeCurrent();
    /// The context that `Open` made, or none.
    EGLContext GetContext() const { return m_context; }
    /// Shows what was drawn in a window.
    void Swap();

private:
    void DestroySurface();

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLContext m_context = EGL_NO_CONTEXT;
    EGLSurface m_surface = EGL_NO_SURFACE;
    bool m_hasWindow = false;
};

} // namespace lumora::zandel::gles20
