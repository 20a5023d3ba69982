// A GL that a test puts in front of the driver with LD_PRELOAD, to run the back-end as a phone would. It holds every
// program that is linked to the rules of GLSL ES 1.00 for the limits that it answers, and a process that linked one
// that breaks them ends with status 1, after a line for each on stderr. The environment says what it does:
//   ZANDEL_GL_LIMITS=minimum  answers the least limits that OpenGL ES 2.0 allows, with textures and renderbuffers
//                             of 2,048 as phones have; otherwise the driver's own
//   ZANDEL_GL_HIDE            extensions that neither GL nor EGL name, separated by spaces or commas; hiding
//                             EGL_MESA_platform_surfaceless also refuses that platform's display
//   ZANDEL_GL_FINDINGS        a file to which each program checked is added, and each rule that it breaks with the
//                             program's sources

#include "ShaderCheck.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lumora::test::gl::Limits;

constexpr int PhoneTextureSize = 2048;
/// From EGL_MESA_platform_surfaceless.
constexpr EGLenum PlatformSurfaceless = 0x31DD;
constexpr char SurfacelessExtension[] = "EGL_MESA_platform_surfaceless";

template <class Function>
Function Forward(const char* library, const char* name)
{
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<Function>(handle ? dlsym(handle, name) : nullptr);
}

/// The driver's entry point of that name, looked up once.
#define ZANDEL_GL(name)                                                                                                \
    ([] {                                                                                                              \
        static const auto function = Forward<decltype(&name)>("libGLESv2.so.2", #name);                                \
        return function;                                                                                               \
    }())
#define ZANDEL_EGL(name)                                                                                               \
    ([] {                                                                                                              \
        static const auto function = Forward<decltype(&name)>("libEGL.so.1", #name);                                   \
        return function;                                                                                               \
    }())

bool AnswersMinimum()
{
    static const bool minimum = [] {
        const char* limits = std::getenv("ZANDEL_GL_LIMITS");
        return limits && std::strcmp(limits, "minimum") == 0;
    }();
    return minimum;
}

const std::set<std::string>& GetHidden()
{
    static const std::set<std::string> hidden = [] {
        std::set<std::string> names;
        std::string list = std::getenv("ZANDEL_GL_HIDE") ? std::getenv("ZANDEL_GL_HIDE") : "";
        std::replace(list.begin(), list.end(), ',', ' ');
        std::istringstream words(list);
        for (std::string word; words >> word;)
            names.insert(word);
        return names;
    }();
    return hidden;
}

/// The driver's list of extensions without the hidden ones, kept for the life of the process as GL keeps its own.
const char* Filter(const char* extensions)
{
    if (!extensions || GetHidden().empty())
        return extensions;
    static std::mutex lock;
    static std::map<std::string, std::string> filtered;
    const std::lock_guard guard(lock);
    std::string& kept = filtered[extensions];
    if (kept.empty()) {
        std::istringstream words(extensions);
        for (std::string word; words >> word;) {
            if (!GetHidden().contains(word))
                kept += (kept.empty() ? "" : " ") + word;
        }
    }
    return kept.c_str();
}

/// What the minimum answers in place of the driver, for the limits that a program or a target relies on.
bool AnswerMinimum(GLenum name, GLint* values)
{
    const auto driver = [name] {
        GLint answer[2] = {};
        ZANDEL_GL(glGetIntegerv)(name, answer);
        return answer[0];
    };
    switch (name) {
    case GL_MAX_VERTEX_UNIFORM_VECTORS:
        *values = lumora::test::gl::MinimumLimits.vertexUniformVectors;
        return true;
    case GL_MAX_FRAGMENT_UNIFORM_VECTORS:
        *values = lumora::test::gl::MinimumLimits.fragmentUniformVectors;
        return true;
    case GL_MAX_VARYING_VECTORS:
        *values = lumora::test::gl::MinimumLimits.varyingVectors;
        return true;
    case GL_MAX_VERTEX_ATTRIBS:
        *values = lumora::test::gl::MinimumLimits.vertexAttributes;
        return true;
    case GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS:
        *values = lumora::test::gl::MinimumLimits.vertexTextureUnits;
        return true;
    case GL_MAX_TEXTURE_IMAGE_UNITS:
        *values = lumora::test::gl::MinimumLimits.fragmentTextureUnits;
        return true;
    case GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS:
        *values = lumora::test::gl::MinimumLimits.combinedTextureUnits;
        return true;
    case GL_MAX_TEXTURE_SIZE:
    case GL_MAX_CUBE_MAP_TEXTURE_SIZE:
    case GL_MAX_RENDERBUFFER_SIZE:
        *values = std::min(driver(), PhoneTextureSize);
        return true;
    case GL_MAX_VIEWPORT_DIMS:
        values[0] = values[1] = std::min(driver(), PhoneTextureSize);
        return true;
    default:
        return false;
    }
}

GLint GetInteger(GLenum name)
{
    GLint value[2] = {};
    glGetIntegerv(name, value);
    return value[0];
}

Limits GetLimits()
{
    return {GetInteger(GL_MAX_VERTEX_UNIFORM_VECTORS),
            GetInteger(GL_MAX_FRAGMENT_UNIFORM_VECTORS),
            GetInteger(GL_MAX_VARYING_VECTORS),
            GetInteger(GL_MAX_VERTEX_ATTRIBS),
            GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS),
            GetInteger(GL_MAX_TEXTURE_IMAGE_UNITS),
            GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS)};
}

std::string GetSource(GLuint shader)
{
    GLint length = 0;
    ZANDEL_GL(glGetShaderiv)(shader, GL_SHADER_SOURCE_LENGTH, &length);
    std::string source(std::max(length, 1), '\0');
    GLsizei written = 0;
    ZANDEL_GL(glGetShaderSource)(shader, static_cast<GLsizei>(source.size()), &written, source.data());
    source.resize(written);
    return source;
}

struct Findings {
    std::mutex lock;
    std::set<size_t> checked; // programs by their sources, each counted once
    std::set<size_t> broken;
};

Findings& GetFindings()
{
    static Findings* findings = new Findings; // outlives every static that a program's exit destroys
    return *findings;
}

/// Adds to the file of findings, where there is one.
void Record(const std::string& text)
{
    if (const char* path = std::getenv("ZANDEL_GL_FINDINGS")) {
        if (FILE* file = std::fopen(path, "a")) {
            std::fputs(text.c_str(), file);
            std::fclose(file);
        }
    }
}

/// Indents each line, so that a program's sources stand apart from the rules in the file of findings.
std::string Indent(const std::string& source)
{
    std::string indented = "    ";
    for (const char c : source)
        indented += c == '\n' ? std::string("\n    ") : std::string(1, c);
    return indented + "\n";
}

/// Checks the program that is about to be linked, before the driver sees it.
void Check(GLuint program)
{
    GLuint shaders[2] = {};
    GLsizei count = 0;
    ZANDEL_GL(glGetAttachedShaders)(program, 2, &count, shaders);
    std::string vertex, fragment;
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0;
        ZANDEL_GL(glGetShaderiv)(shaders[i], GL_SHADER_TYPE, &type);
        (type == GL_VERTEX_SHADER ? vertex : fragment) = GetSource(shaders[i]);
    }

    const std::vector<std::string> broken = lumora::test::gl::CheckProgram(vertex, fragment, GetLimits());
    Findings& findings = GetFindings();
    const std::lock_guard guard(findings.lock);
    const size_t sources = std::hash<std::string>()(vertex + '\0' + fragment);
    if (!findings.checked.insert(sources).second)
        return;
    char name[32];
    std::snprintf(name, sizeof(name), "program %016zx", sources);
    Record(std::string(name) + "\n");
    if (broken.empty())
        return;
    findings.broken.insert(sources);
    for (const std::string& rule : broken) {
        std::fprintf(stderr, "GL limits: %s\n", rule.c_str());
        Record(std::string(name) + ": " + rule + "\n");
    }
    Record(Indent(vertex) + "    ----\n" + Indent(fragment));
}

/// A process that linked a program beyond the rules fails, however its own tests ended.
void FailOnFindings()
{
    Findings& findings = GetFindings();
    const std::lock_guard guard(findings.lock);
    if (findings.broken.empty())
        return;
    std::fprintf(stderr, "GL limits: %zu of %zu programs broke the rules of GLSL ES 1.00 for these limits\n",
                 findings.broken.size(), findings.checked.size());
    std::fflush(nullptr);
    _exit(1);
}

__attribute__((constructor)) void WatchTheExit()
{
    // Registered first, so run last.
    std::atexit(FailOnFindings);
}

bool IsHidden(EGLenum platform)
{
    return platform == PlatformSurfaceless && GetHidden().contains(SurfacelessExtension);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void GL_APIENTRY glGetIntegerv(GLenum name, GLint* values)
{
    if (!AnswersMinimum() || !AnswerMinimum(name, values))
        ZANDEL_GL(glGetIntegerv)(name, values);
}

__attribute__((visibility("default"))) const GLubyte* GL_APIENTRY glGetString(GLenum name)
{
    const GLubyte* answer = ZANDEL_GL(glGetString)(name);
    return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(Filter(reinterpret_cast<const char*>(answer)))
                                 : answer;
}

__attribute__((visibility("default"))) void GL_APIENTRY glLinkProgram(GLuint program)
{
    Check(program);
    ZANDEL_GL(glLinkProgram)(program);
}

__attribute__((visibility("default"))) const char* EGLAPIENTRY eglQueryString(EGLDisplay display, EGLint name)
{
    const char* answer = ZANDEL_EGL(eglQueryString)(display, name);
    return name == EGL_EXTENSIONS ? Filter(answer) : answer;
}

__attribute__((visibility("default"))) EGLDisplay EGLAPIENTRY eglGetPlatformDisplay(EGLenum platform, void* native,
                                                                                    const EGLAttrib* attributes)
{
    const auto next = ZANDEL_EGL(eglGetPlatformDisplay);
    return IsHidden(platform) || !next ? EGL_NO_DISPLAY : next(platform, native, attributes);
}

EGLDisplay EGLAPIENTRY GetPlatformDisplayExt(EGLenum platform, void* native, const EGLint* attributes)
{
    using Function = EGLDisplay(EGLAPIENTRY*)(EGLenum, void*, const EGLint*);
    static const auto next = reinterpret_cast<Function>(ZANDEL_EGL(eglGetProcAddress)("eglGetPlatformDisplayEXT"));
    return IsHidden(platform) || !next ? EGL_NO_DISPLAY : next(platform, native, attributes);
}

/// Hands out this library's entry points, so that a back-end that fetches them by name comes here too.
__attribute__((visibility("default"))) __eglMustCastToProperFunctionPointerType EGLAPIENTRY
eglGetProcAddress(const char* name)
{
    const std::pair<const char*, __eglMustCastToProperFunctionPointerType> own[] = {
        {"glGetIntegerv", reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&glGetIntegerv)},
        {"glGetString", reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&glGetString)},
        {"glLinkProgram", reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&glLinkProgram)},
        {"eglQueryString", reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&eglQueryString)},
        {"eglGetPlatformDisplay", reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&eglGetPlatformDisplay)},
        {"eglGetPlatformDisplayEXT",
         reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&GetPlatformDisplayExt)},
    };
    for (const auto& [ownName, function] : own) {
        if (name && std::strcmp(name, ownName) == 0)
            return function;
    }
    const auto forward = ZANDEL_EGL(eglGetProcAddress);
    return forward ? forward(name) : nullptr;
}
}
