/*
 * Opens an EGL display, makes one OpenGL ES 2.0 context on it and gives that context a window or
 * pbuffer surface. Open must succeed before AttachSurface can, and MakeCurrent and Swap work on
 * the surface attached last. Platforms in one process share a display through a locked count of
 * users, and the last to close terminates it. A failed step is undone through Close or
 * DestroySurface, which put the fields back to their empty values, so a platform can be opened
 * again.
 */
#include "EglPlatform.h"

#include <lumora/foundation/diagnostics/Trace.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace lumora::zandel::gles20 {
namespace {

/// From EGL_MESA_platform_surfaceless and EGL_EXT_platform_base, which an EGL 1.4 header need not define.
constexpr EGLenum PlatformSurfaceless = 0x31DD;
using GetPlatformDisplay = EGLDisplay (*)(EGLenum platform, void* nativeDisplay, const EGLint* attributes);

bool HasClientExtension(const char* name)
{
    // Asking with no display gives the client extensions, which are known before any display is
    // open. A library without such a list returns null, which counts as not having the extension.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    return extensions && std::strstr(extensions, name);
}

/// The default display where there is one, else the surfaceless one. Initialised, or none.
EGLDisplay InitializeDisplay()
{
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;

    // Checked before the function is looked up, since eglGetProcAddress may return an address for
    // a function that is not supported.
    if (!HasClientExtension("EGL_MESA_platform_surfaceless"))
        return EGL_NO_DISPLAY;
    const auto getDisplay = reinterpret_cast<GetPlatformDisplay>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    display = getDisplay ? getDisplay(PlatformSurfaceless, EGL_DEFAULT_DISPLAY, nullptr) : EGL_NO_DISPLAY;
    return display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) ? display : EGL_NO_DISPLAY;
}

/// Prefers one that also draws into windows.
EGLConfig ChooseConfig(EGLDisplay display, bool lowColor)
{
    // The surface type is a mask whose bits must all be present, so the first pass wants both
    // kinds. The second settles for a pbuffer, which is all that a display without windows can
    // give.
    for (const EGLint surfaces : {EGL_PBUFFER_BIT | EGL_WINDOW_BIT, EGL_PBUFFER_BIT}) {
        // The sizes are minimums: a config with more bits than asked for also matches.
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_SURFACE_TYPE,
                                     surfaces,
                                     EGL_RED_SIZE,
                                     lowColor ? 5 : 8,
                                     EGL_GREEN_SIZE,
                                     lowColor ? 6 : 8,
                                     EGL_BLUE_SIZE,
                                     lowColor ? 5 : 8,
                                     EGL_ALPHA_SIZE,
                                     lowColor ? 0 : 8,
                                     EGL_DEPTH_SIZE,
                                     16,
                                     EGL_STENCIL_SIZE,
                                     8,
                                     EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig succeeds with a count of 0 when nothing matches, so both are tested.
        if (eglChooseConfig(display, attributes, &config, 1, &count) && count > 0)
            return config;
    }
    return nullptr;
}

/// A display is one for the whole process, and terminating it ends every context on it: so it stays initialised while a
/// platform holds it.
class DisplayUsers {
public:
    // Each successful call adds one user and needs one Close to match it.
    EGLDisplay Open()
    {
        const std::lock_guard lock(m_lock);
        // Initialising a display again does no harm. It happens under the lock so that another
        // thread cannot terminate the display before this user is counted.
        const EGLDisplay display = InitializeDisplay();
        if (display == EGL_NO_DISPLAY)
            return display;
        const auto found =
            std::find_if(m_users.begin(), m_users.end(), [&](const auto& user) { return user.first == display; });
        if (found == m_users.end())
            m_users.emplace_back(display, 1);
        else
            ++found->second;
        return display;
    }

    void Close(EGLDisplay display)
    {
        const std::lock_guard lock(m_lock);
        const auto found =
            std::find_if(m_users.begin(), m_users.end(), [&](const auto& user) { return user.first == display; });
        // With two users the first Close leaves 1 and returns; the second reaches 0 and goes on to
        // terminate. A display that is not in the list is ignored.
        if (found == m_users.end() || --found->second > 0)
            return;
        m_users.erase(found);
        eglTerminate(display);
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<EGLDisplay, int>> m_users;
};

DisplayUsers& GetDisplayUsers()
{
    // Made at the first use and shared by the whole process, which the count depends on.
    static DisplayUsers users;
    return users;
}

} // namespace

// Leaves the context without a surface and not current; AttachSurface does both. On failure the
// display's user count is given back through Close.
bool EglPlatform::Open(bool lowColor)
{
    Close();
    m_display = GetDisplayUsers().Open();
    if (m_display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_ES_API)) {
        Close();
        return false;
    }

    m_config = ChooseConfig(m_display, lowColor);
    // Where there is no 5-6-5 config, 8-bit colour is taken instead.
    if (!m_config && lowColor)
        m_config = ChooseConfig(m_display, false);
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = m_config ? eglCreateContext(m_display, m_config, EGL_NO_CONTEXT, attributes) : EGL_NO_CONTEXT;
    if (m_context == EGL_NO_CONTEXT) {
        // The error is read before Close, whose own EGL calls would replace it.
        Trace(TraceLevel::Error, "Could not create an OpenGL ES 2.0 context: EGL error 0x%x.\n", eglGetError());
        Close();
        return false;
    }
    return true;
}

// Releases in order: the context from the thread, the surface, the context itself, and last the
// display, which the earlier steps still need. A second call returns at once, so the destructor
// may follow an explicit Close.
void EglPlatform::Close()
{
    if (m_display == EGL_NO_DISPLAY)
        return;

    // Another device's context may be the one current.
    if (eglGetCurrentContext() == m_context)
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    DestroySurface();
    if (m_context != EGL_NO_CONTEXT && !eglDestroyContext(m_display, m_context))
        Trace(TraceLevel::Error, "Could not destroy an OpenGL ES context: EGL error 0x%x.\n", eglGetError());
    GetDisplayUsers().Close(m_display);
    m_display = EGL_NO_DISPLAY;
    m_context = EGL_NO_CONTEXT;
    m_config = nullptr;
}

bool EglPlatform::AttachSurface(void* window, int width, int height)
{
    if (m_context == EGL_NO_CONTEXT)
        return false;

    // A surface that is current outlives its destruction until it is released, and a window can
    // carry one EGL surface at a time. So the old one is released and destroyed before its
    // successor is made.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    DestroySurface();
    if (window) {
        m_surface = eglCreateWindowSurface(m_display, m_config, reinterpret_cast<EGLNativeWindowType>(window), nullptr);
    } else {
        const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, m_config, attributes);
    }
    m_hasWindow = window && m_surface != EGL_NO_SURFACE;
    if (m_surface == EGL_NO_SURFACE || !eglMakeCurrent(m_display, m_surface, m_surface, m_context)) {
        Trace(TraceLevel::Error, "Could not make a surface to draw into: EGL error 0x%x.\n", eglGetError());
        DestroySurface();
        return false;
    }
    return true;
}

// Keeps the old pbuffer until the new one is current, so each failure returns with the old surface
// still in m_surface. Refused for a window, whose surface must not be replaced by a pbuffer.
bool EglPlatform::ResizePbuffer(int width, int height)
{
    if (m_context == EGL_NO_CONTEXT || m_hasWindow)
        return false;
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(m_display, m_config, attributes);
    if (surface == EGL_NO_SURFACE)
        return false;
    if (!eglMakeCurrent(m_display, surface, surface, m_context)) {
        eglDestroySurface(m_display, surface);
        return false;
    }
    // Must run while m_surface still names the old pbuffer.
    DestroySurface();
    m_surface = surface;
    return true;
}

bool EglPlatform::MakeCurrent()
{
    // Two outcomes share this return: false without a trace when there is no surface, true when
    // the call succeeded. A failed call goes on to the trace.
    if (m_surface == EGL_NO_SURFACE || eglMakeCurrent(m_display, m_surface, m_surface, m_context))
        return m_surface != EGL_NO_SURFACE;
    Trace(TraceLevel::Error, "Could not make an OpenGL ES context current: EGL error 0x%x.\n", eglGetError());
    return false;
}

void EglPlatform::Swap()
{
    if (m_hasWindow)
        eglSwapBuffers(m_display, m_surface);
}

void EglPlatform::DestroySurface()
{
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display, m_surface);
    m_surface = EGL_NO_SURFACE;
    m_hasWindow = false;
}

} // namespace lumora::zandel::gles20
