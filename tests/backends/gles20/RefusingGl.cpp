// This program exports these GL entry points, so that a test can make the driver look poorer than it is: it hides the
// extensions named in ZANDEL_TEST_GL_HIDDEN_EXTENSIONS, and refuses each framebuffer object with an attachment named in
// ZANDEL_TEST_GL_REFUSED_ATTACHMENTS ("color", "depth", "stencil") as GL_FRAMEBUFFER_UNSUPPORTED, which ES 2.0 lets a
// driver answer for any combination. ZANDEL_TEST_GL_FAILING_CALLS names calls that the driver is made to fail, with
// an argument that it does not take ("glReadPixels"), or with the answer of a lost context ("eglMakeCurrent", for a
// context made current). ZANDEL_TEST_EGL_PBUFFER_SIDE is the longest side of a pbuffer that EGL makes, as a config's
// largest pbuffer bounds it. Each is read at each call, so a test may set them as it goes.

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

/// The next definition: another interposed GL's where one is preloaded, else the driver's.
template <class Function>
Function Next(const char* name, const char* libraryName = "libGLESv2.so.2")
{
    if (void* next = dlsym(RTLD_NEXT, name))
        return reinterpret_cast<Function>(next);
    void* library = dlopen(libraryName, RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<Function>(library ? dlsym(library, name) : nullptr);
}

bool IsListed(const char* variable, std::string_view word)
{
    const char* list = std::getenv(variable);
    std::istringstream words(list ? list : "");
    for (std::string listed; words >> listed;) {
        if (listed == word)
            return true;
    }
    return false;
}

bool IsAttached(GLenum attachment)
{
    static const auto ask =
        Next<decltype(&glGetFramebufferAttachmentParameteriv)>("glGetFramebufferAttachmentParameteriv");
    GLint type = GL_NONE;
    ask(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    return type != GL_NONE;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) const GLubyte* GL_APIENTRY glGetString(GLenum name)
{
    static const auto next = Next<decltype(&glGetString)>("glGetString");
    const GLubyte* answer = next(name);
    if (name != GL_EXTENSIONS || !answer || !std::getenv("ZANDEL_TEST_GL_HIDDEN_EXTENSIONS"))
        return answer;

    static std::string kept;
    kept.clear();
    std::istringstream extensions(reinterpret_cast<const char*>(answer));
    for (std::string extension; extensions >> extension;) {
        if (!IsListed("ZANDEL_TEST_GL_HIDDEN_EXTENSIONS", extension))
            kept += extension + ' ';
    }
    return reinterpret_cast<const GLubyte*>(kept.c_str());
}

__attribute__((visibility("default"))) void GL_APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height,
                                                                     GLenum format, GLenum type, void* pixels)
{
    static const auto next = Next<decltype(&glReadPixels)>("glReadPixels");
    // No size is negative.
    next(x, y, IsListed("ZANDEL_TEST_GL_FAILING_CALLS", "glReadPixels") ? -1 : width, height, format, type, pixels);
}

__attribute__((visibility("default"))) GLenum GL_APIENTRY glCheckFramebufferStatus(GLenum target)
{
    static const auto next = Next<decltype(&glCheckFramebufferStatus)>("glCheckFramebufferStatus");
    constexpr const char* Refused = "ZANDEL_TEST_GL_REFUSED_ATTACHMENTS";
    const bool refused = (IsListed(Refused, "color") && IsAttached(GL_COLOR_ATTACHMENT0)) ||
                         (IsListed(Refused, "depth") && IsAttached(GL_DEPTH_ATTACHMENT)) ||
                         (IsListed(Refused, "stencil") && IsAttached(GL_STENCIL_ATTACHMENT));
    return refused ? GL_FRAMEBUFFER_UNSUPPORTED : next(target);
}

__attribute__((visibility("default"))) EGLSurface EGLAPIENTRY eglCreatePbufferSurface(EGLDisplay display,
                                                                                      EGLConfig config,
                                                                                      const EGLint* attributes)
{
    static const auto next = Next<decltype(&eglCreatePbufferSurface)>("eglCreatePbufferSurface", "libEGL.so.1");
    if (const char* side = std::getenv("ZANDEL_TEST_EGL_PBUFFER_SIDE"); side && attributes) {
        for (const EGLint* attribute = attributes; *attribute != EGL_NONE; attribute += 2) {
            if ((attribute[0] == EGL_WIDTH || attribute[0] == EGL_HEIGHT) && attribute[1] > std::atoi(side))
                return EGL_NO_SURFACE;
        }
    }
    return next(display, config, attributes);
}

__attribute__((visibility("default"))) EGLBoolean EGLAPIENTRY eglMakeCurrent(EGLDisplay display, EGLSurface draw,
                                                                             EGLSurface read, EGLContext context)
{
    static const auto next = Next<decltype(&eglMakeCurrent)>("eglMakeCurrent", "libEGL.so.1");
    if (context != EGL_NO_CONTEXT && IsListed("ZANDEL_TEST_GL_FAILING_CALLS", "eglMakeCurrent"))
        return EGL_FALSE;
    return next(display, draw, read, context);
}
}
