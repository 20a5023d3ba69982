// This program exports these GL entry points, so that the back-end's calls come here first; each is counted and passed
// on to the driver's library.

#include "GlCalls.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <dlfcn.h>

#include <algorithm>
#include <iterator>

namespace lumora::test {
namespace {

// Shared by the entry points below. The counts grow from the start of the process and nothing here
// resets them, so the calls of one stretch are the difference between two snapshots.
GlCalls s_calls;

/// The entry point of that name that comes after this program's: a preloaded GL's where a test run has one, else the
/// driver's, from the GL library that the back-end loaded.
template <class Function>
Function Forward(const char* name)
{
    // `RTLD_NEXT` starts the search after this program. A plain lookup by name could find the
    // entry point defined below, which would then call itself without end.
    if (void* next = dlsym(RTLD_NEXT, name))
        return reinterpret_cast<Function>(next);
    // A library loaded at run time may lie outside the search above, so it is asked for by name.
    // `RTLD_NOLOAD` gives a handle only if it is loaded already. The handle is never closed, which
    // keeps the library, and the pointers that callers hold in statics, alive.
    void* library = dlopen("libGLESv2.so.2", RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<Function>(library ? dlsym(library, name) : nullptr);
}

/// The bytes of one texel of that format and type, as ES 2 defines them.
uint64_t GetTexelBytes(GLenum format, GLenum type)
{
    // These types pack a whole texel into 16 bits, so they come before the format: `GL_RGBA` with
    // `GL_UNSIGNED_SHORT_4_4_4_4` takes 2 bytes, not 4.
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1)
        return 2;
    switch (format) {
    case GL_RGBA:
        return 4;
    case GL_RGB:
        return 3;
    case GL_LUMINANCE_ALPHA:
        return 2;
    // `GL_ALPHA` and `GL_LUMINANCE` end here, with one byte.
    default:
        return 1;
    }
}

void CountUpload(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels)
{
    // A call with null pixels only reserves room: it counts as an upload but adds no bytes. With
    // data, 16 by 16 texels of `GL_RGB` in unsigned bytes add 768. The sizes are widened before
    // they are multiplied, so that a large texture does not overflow 32 bits.
    ++s_calls.textureUploads;
    if (pixels && width > 0 && height > 0)
        s_calls.textureBytes += uint64_t(width) * uint64_t(height) * GetTexelBytes(format, type);
}

/// Whether the calling thread has a context that a GL call would reach.
bool HasCurrentContext()
{
    // Looked up once, through EGL as already loaded, so that asking never loads it. Without EGL
    // the answer is false.
    static const auto current = [] {
        void* library = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        return reinterpret_cast<decltype(&eglGetCurrentContext)>(library ? dlsym(library, "eglGetCurrentContext")
                                                                         : nullptr);
    }();
    return current && current() != EGL_NO_CONTEXT;
}

} // namespace

// Returns a copy, which later GL calls leave as it is.
GlCalls GetGlCalls()
{
    return s_calls;
}

// `name` has to stand for a single value, since there is room for just one. The answer is 0 where
// no GL is found or where GL rejects the name and writes nothing.
int GetGlInteger(unsigned name)
{
    static const auto get = Forward<decltype(&glGetIntegerv)>("glGetIntegerv");
    GLint value = 0;
    if (get)
        get(name, &value);
    return value;
}

} // namespace lumora::test

using lumora::test::CountUpload;
using lumora::test::Forward;
using lumora::test::HasCurrentContext;
using lumora::test::s_calls;

extern "C" {

// C linkage and default visibility let the back-end's reference to this name resolve here. The
// entry points below follow the same pattern: find the next function on the first call, count,
// then forward the arguments unchanged.
__attribute__((visibility("default"))) void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto next = Forward<decltype(&glDrawArrays)>("glDrawArrays");
    // Counts calls, not vertices, and does so before the driver judges them: a draw of 0 vertices
    // counts too.
    ++s_calls.draws;
    next(mode, first, count);
}

__attribute__((visibility("default"))) void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type,
                                                                       const void* indices)
{
    static const auto next = Forward<decltype(&glDrawElements)>("glDrawElements");
    // Indexed draws share the count of `glDrawArrays`.
    ++s_calls.draws;
    next(mode, count, type, indices);
}

__attribute__((visibility("default"))) void GL_APIENTRY glUseProgram(GLuint program)
{
    static const auto next = Forward<decltype(&glUseProgram)>("glUseProgram");
    // Selecting the program that is already in use counts as well, so this can exceed the number
    // of real changes.
    ++s_calls.programSwitches;
    next(program);
}

__attribute__((visibility("default"))) void GL_APIENTRY glBindTexture(GLenum target, GLuint texture)
{
    static const auto next = Forward<decltype(&glBindTexture)>("glBindTexture");
    // Binding 0, or the texture that is already bound, counts too.
    ++s_calls.textureBinds;
    next(target, texture);
}

__attribute__((visibility("default"))) void GL_APIENTRY glUniform4fv(GLint location, GLsizei count,
                                                                     const GLfloat* value)
{
    static const auto next = Forward<decltype(&glUniform4fv)>("glUniform4fv");
    // One call is one set, however many vectors it carries: a `count` of 8 adds 1.
    ++s_calls.uniformSets;
    next(location, count, value);
}

__attribute__((visibility("default"))) void GL_APIENTRY glUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z,
                                                                    GLfloat w)
{
    static const auto next = Forward<decltype(&glUniform4f)>("glUniform4f");
    ++s_calls.uniformSets;
    next(location, x, y, z, w);
}

// Shares its count with the two setters above. Other uniform calls, such as those for matrices,
// have no entry point here and go uncounted.
__attribute__((visibility("default"))) void GL_APIENTRY glUniform1f(GLint location, GLfloat x)
{
    static const auto next = Forward<decltype(&glUniform1f)>("glUniform1f");
    ++s_calls.uniformSets;
    next(location, x);
}

/// Counts a call that makes `count` GL objects.
#define ZANDEL_COUNT_GEN(name)                                                                                         \
    __attribute__((visibility("default"))) void GL_APIENTRY name(GLsizei count, GLuint* names)                         \
    {                                                                                                                  \
        static const auto next = Forward<decltype(&name)>(#name);                                                      \
        s_calls.objectsMade += count > 0 ? count : 0;                                                                  \
        next(count, names);                                                                                            \
    }

// Written out instead of using the macro, because textures raise two counts: making 3 adds 3 to
// the objects and 3 to the textures.
__attribute__((visibility("default"))) void GL_APIENTRY glGenTextures(GLsizei count, GLuint* names)
{
    static const auto next = Forward<decltype(&glGenTextures)>("glGenTextures");
    // GL makes nothing for a negative `count`, and adding one to an unsigned total would lower it.
    s_calls.objectsMade += count > 0 ? count : 0;
    s_calls.texturesMade += count > 0 ? count : 0;
    next(count, names);
}

__attribute__((visibility("default"))) void GL_APIENTRY glDeleteTextures(GLsizei count, const GLuint* names)
{
    static const auto next = Forward<decltype(&glDeleteTextures)>("glDeleteTextures");
    // GL ignores the name 0, so deleting {5, 0, 7} adds 2. The names are read before the driver
    // gets the call, and not at all if `count` is 0 or less.
    for (GLsizei i = 0; i < count && HasCurrentContext(); ++i)
        s_calls.texturesDeleted += names[i] != 0 ? 1 : 0;
    next(count, names);
}

__attribute__((visibility("default"))) void GL_APIENTRY glFlush()
{
    static const auto next = Forward<decltype(&glFlush)>("glFlush");
    // Only explicit flushes count, not those that a buffer swap or `glFinish` implies.
    ++s_calls.flushes;
    next();
}
// Each line expands to a whole entry point that adds the number of names asked for, not 1 per
// call.
ZANDEL_COUNT_GEN(glGenBuffers)
ZANDEL_COUNT_GEN(glGenFramebuffers)
ZANDEL_COUNT_GEN(glGenRenderbuffers)

__attribute__((visibility("default"))) GLuint GL_APIENTRY glCreateShader(GLenum type)
{
    static const auto next = Forward<decltype(&glCreateShader)>("glCreateShader");
    // Shaders and programs are made one per call, so there is no `count` to add.
    ++s_calls.objectsMade;
    return next(type);
}

__attribute__((visibility("default"))) GLuint GL_APIENTRY glCreateProgram()
{
    static const auto next = Forward<decltype(&glCreateProgram)>("glCreateProgram");
    ++s_calls.objectsMade;
    return next();
}

__attribute__((visibility("default"))) void GL_APIENTRY glCompileShader(GLuint shader)
{
    static const auto next = Forward<decltype(&glCompileShader)>("glCompileShader");
    // Counts attempts: a shader that fails to compile, or is compiled again, adds 1 each time.
    ++s_calls.shaderCompiles;
    next(shader);
}

__attribute__((visibility("default"))) void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat,
                                                                     GLsizei width, GLsizei height, GLint border,
                                                                     GLenum format, GLenum type, const void* pixels)
{
    static const auto next = Forward<decltype(&glTexImage2D)>("glTexImage2D");
    // The size follows `format` and `type`, which describe the data handed over, not
    // `internalformat`. Each mipmap level is an upload of its own.
    CountUpload(width, height, format, type, pixels);
    next(target, level, internalformat, width, height, border, format, type, pixels);
}

__attribute__((visibility("default"))) void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset,
                                                                        GLint yoffset, GLsizei width, GLsizei height,
                                                                        GLenum format, GLenum type, const void* pixels)
{
    static const auto next = Forward<decltype(&glTexSubImage2D)>("glTexSubImage2D");
    // Only the replaced rectangle counts: 8 by 4 texels of `GL_RGBA` in unsigned bytes add 128,
    // whatever the size of the texture.
    CountUpload(width, height, format, type, pixels);
    next(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

__attribute__((visibility("default"))) void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data,
                                                                     GLenum usage)
{
    static const auto next = Forward<decltype(&glBufferData)>("glBufferData");
    // Room alone sends nothing.
    s_calls.bufferBytes += data && size > 0 ? uint64_t(size) : 0;
    next(target, size, data, usage);
}

__attribute__((visibility("default"))) void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
                                                                        const void* data)
{
    static const auto next = Forward<decltype(&glBufferSubData)>("glBufferSubData");
    // Unlike `glBufferData`, this call has no form that merely reserves room, so the data is not
    // tested for null.
    s_calls.bufferBytes += size > 0 ? uint64_t(size) : 0;
    next(target, offset, size, data);
}

// Asks the driver for the slot's state before forwarding. Once the call has gone through, the
// state would match the request and every call would look like a repeat.
__attribute__((visibility("default"))) void GL_APIENTRY glVertexAttribPointer(GLuint index, GLint size, GLenum type,
                                                                              GLboolean normalized, GLsizei stride,
                                                                              const void* pointer)
{
    static const auto next = Forward<decltype(&glVertexAttribPointer)>("glVertexAttribPointer");
    static const auto getInteger = Forward<decltype(&glGetIntegerv)>("glGetIntegerv");
    static const auto getAttribute = Forward<decltype(&glGetVertexAttribiv)>("glGetVertexAttribiv");
    static const auto getPointer = Forward<decltype(&glGetVertexAttribPointerv)>("glGetVertexAttribPointerv");
    ++s_calls.attributePointers;
    // What GL holds for the slot, against what the call asks.
    GLint buffer = 0, was[5] = {};
    void* wasPointer = nullptr;
    // GL ties a slot to the buffer bound at the time of this call, so the binding is part of the
    // request: the same offset in another buffer is no repeat.
    getInteger(GL_ARRAY_BUFFER_BINDING, &buffer);
    // The order has to match that of `asked` below, as the two arrays are compared position by
    // position.
    const GLenum names[] = {GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, GL_VERTEX_ATTRIB_ARRAY_SIZE,
                            GL_VERTEX_ATTRIB_ARRAY_TYPE, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED,
                            GL_VERTEX_ATTRIB_ARRAY_STRIDE};
    for (int i = 0; i < 5; ++i)
        getAttribute(index, names[i], &was[i]);
    getPointer(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &wasPointer);
    const GLint asked[5] = {buffer, size, GLint(type), GLint(normalized), stride};
    // Adds 1 only if all five values and the pointer agree. Making the same call twice with buffer
    // 3 bound counts the second as a repeat; binding buffer 4 in between does not.
    s_calls.repeatedAttributePointers += std::equal(std::begin(asked), std::end(asked), was) && wasPointer == pointer;
    next(index, size, type, normalized, stride, pointer);
}

__attribute__((visibility("default"))) void GL_APIENTRY glClear(GLbitfield mask)
{
    static const auto next = Forward<decltype(&glClear)>("glClear");
    // One clear adds at most 1, even with both bits set. A clear of colour alone adds nothing.
    s_calls.depthStencilClears += (mask & (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)) != 0 ? 1 : 0;
    next(mask);
}
}
