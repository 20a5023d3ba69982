/*
 * Wraps GL calls in a check by giving each listed function a macro of the same name. The macro
 * packs the real call into a lambda and passes it to CheckGl with the function's name, file and
 * line; CheckGl runs it, empties GL's error queue into TraceGlError and hands back the result. The
 * macros stand after the GL header, so its declarations are not rewritten.
 */
#pragma once

/// OpenGL ES 2.0 as the back-end calls it: every source includes GL through here. Where assertions are on (debug
/// builds), each call of the functions listed below is followed by `glGetError`, and an error is traced at Error with
/// the call's name and place; in release builds the calls are GL's own, and the device asks once a frame. A function
/// that is called by name but not listed here is not checked: add it with the others.
#include <GLES2/gl2.h>

#include <lumora/foundation/diagnostics/Assert.h>

#if ZANDEL_ASSERTIONS

#include <type_traits>

namespace lumora::zandel::gles20 {

// Takes the place of the GL call in the caller's source, not of the macro, because __FILE__ and
// __LINE__ expand where the call is written.
void TraceGlError(GLenum error, const char* call, const char* file, int line);

/// Makes the call, then reports what GL says of it.
template <class Call>
decltype(auto) CheckGl(const char* name, const char* file, int line, Call&& call)
{
    // Shared by both branches below, and run after the call so that it sees the errors the call
    // raised.
    const auto report = [&] {
        // Loops because more than one error flag may be set, and each glGetError clears one. A
        // flag left by an earlier unchecked call is also collected here and traced under this
        // call's name.
        for (GLenum error = (::glGetError)(); error != GL_NO_ERROR; error = (::glGetError)())
            TraceGlError(error, name, file, line);
    };
    // A void result cannot be kept in a variable, so such calls need a branch of their own.
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        report();
    } else {
        // The result is held while the errors are read, then returned by value. Parentheres around
        // it in the return would make decltype(auto) a reference to this local.
        auto result = call();
        report();
        return result;
    }
}

} // namespace lumora::zandel::gles20

// The parentheses around the name keep it from expanding again.
#define ZANDEL_CHECKED_GL(name, ...)                                                                                   \
    ::lumora::zandel::gles20::CheckGl(#name, __FILE__, __LINE__, [&] { return (::name)(__VA_ARGS__); })

// For example, glActiveTexture(GL_TEXTURE0) becomes CheckGl with "glActiveTexture", the place, and
// a lambda that calls (::glActiveTexture)(GL_TEXTURE0). A name without an argument list after it
// is not replaced, so taking a function's address still gives GL's own.
#define glActiveTexture(...) ZANDEL_CHECKED_GL(glActiveTexture, __VA_ARGS__)
#define glAttachShader(...) ZANDEL_CHECKED_GL(glAttachShader, __VA_ARGS__)
#define glBindAttribLocation(...) ZANDEL_CHECKED_GL(glBindAttribLocation, __VA_ARGS__)
#define glBindBuffer(...) ZANDEL_CHECKED_GL(glBindBuffer, __VA_ARGS__)
#define glBindFramebuffer(...) ZANDEL_CHECKED_GL(glBindFramebuffer, __VA_ARGS__)
#define glBindRenderbuffer(...) ZANDEL_CHECKED_GL(glBindRenderbuffer, __VA_ARGS__)
#define glBindTexture(...) ZANDEL_CHECKED_GL(glBindTexture, __VA_ARGS__)
#define glBlendColor(...) ZANDEL_CHECKED_GL(glBlendColor, __VA_ARGS__)
#define glBlendEquation(...) ZANDEL_CHECKED_GL(glBlendEquation, __VA_ARGS__)
#define glBlendEquationSeparate(...) ZANDEL_CHECKED_GL(glBlendEquationSeparate, __VA_ARGS__)
#define glBlendFunc(...) ZANDEL_CHECKED_GL(glBlendFunc, __VA_ARGS__)
#define glBlendFuncSeparate(...) ZANDEL_CHECKED_GL(glBlendFuncSeparate, __VA_ARGS__)
#define glBufferData(...) ZANDEL_CHECKED_GL(glBufferData, __VA_ARGS__)
#define glBufferSubData(...) ZANDEL_CHECKED_GL(glBufferSubData, __VA_ARGS__)
// The status is a return value and not an error: an incomplete framebuffer is not traced here, and
// the caller has to compare the result.
#define glCheckFramebufferStatus(...) ZANDEL_CHECKED_GL(glCheckFramebufferStatus, __VA_ARGS__)
#define glClear(...) ZANDEL_CHECKED_GL(glClear, __VA_ARGS__)
#define glClearColor(...) ZANDEL_CHECKED_GL(glClearColor, __VA_ARGS__)
#define glClearDepthf(...) ZANDEL_CHECKED_GL(glClearDepthf, __VA_ARGS__)
#define glClearStencil(...) ZANDEL_CHECKED_GL(glClearStencil, __VA_ARGS__)
#define glColorMask(...) ZANDEL_CHECKED_GL(glColorMask, __VA_ARGS__)
// A shader that does not compile raises no GL error. The caller still has to ask for
// GL_COMPILE_STATUS.
#define glCompileShader(...) ZANDEL_CHECKED_GL(glCompileShader, __VA_ARGS__)
#define glCompressedTexImage2D(...) ZANDEL_CHECKED_GL(glCompressedTexImage2D, __VA_ARGS__)
#define glCopyTexSubImage2D(...) ZANDEL_CHECKED_GL(glCopyTexSubImage2D, __VA_ARGS__)
// Called without arguments, which leaves the macro's argument list empty; the lambda then calls
// the function with empty parentheses.
#define glCreateProgram(...) ZANDEL_CHECKED_GL(glCreateProgram, __VA_ARGS__)
#define glCreateShader(...) ZANDEL_CHECKED_GL(glCreateShader, __VA_ARGS__)
#define glCullFace(...) ZANDEL_CHECKED_GL(glCullFace, __VA_ARGS__)
// Deleting the name 0 is ignored by GL, so the delete calls trace nothing for objects that were
// not made.
#define glDeleteBuffers(...) ZANDEL_CHECKED_GL(glDeleteBuffers, __VA_ARGS__)
#define glDeleteFramebuffers(...) ZANDEL_CHECKED_GL(glDeleteFramebuffers, __VA_ARGS__)
#define glDeleteProgram(...) ZANDEL_CHECKED_GL(glDeleteProgram, __VA_ARGS__)
#define glDeleteRenderbuffers(...) ZANDEL_CHECKED_GL(glDeleteRenderbuffers, __VA_ARGS__)
#define glDeleteShader(...) ZANDEL_CHECKED_GL(glDeleteShader, __VA_ARGS__)
#define glDeleteTextures(...) ZANDEL_CHECKED_GL(glDeleteTextures, __VA_ARGS__)
#define glDepthFunc(...) ZANDEL_CHECKED_GL(glDepthFunc, __VA_ARGS__)
#define glDepthMask(...) ZANDEL_CHECKED_GL(glDepthMask, __VA_ARGS__)
#define glDepthRangef(...) ZANDEL_CHECKED_GL(glDepthRangef, __VA_ARGS__)
#define glDetachShader(...) ZANDEL_CHECKED_GL(glDetachShader, __VA_ARGS__)
#define glDisable(...) ZANDEL_CHECKED_GL(glDisable, __VA_ARGS__)
#define glDisableVertexAttribArray(...) ZANDEL_CHECKED_GL(glDisableVertexAttribArray, __VA_ARGS__)
// Draw calls also report trouble set up earlier, such as an incomplete framebuffer, so the place
// in the trace may not be where the cause lies.
#define glDrawArrays(...) ZANDEL_CHECKED_GL(glDrawArrays, __VA_ARGS__)
#define glDrawElements(...) ZANDEL_CHECKED_GL(glDrawElements, __VA_ARGS__)
#define glEnable(...) ZANDEL_CHECKED_GL(glEnable, __VA_ARGS__)
#define glEnableVertexAttribArray(...) ZANDEL_CHECKED_GL(glEnableVertexAttribArray, __VA_ARGS__)
#define glFinish(...) ZANDEL_CHECKED_GL(glFinish, __VA_ARGS__)
#define glFlush(...) ZANDEL_CHECKED_GL(glFlush, __VA_ARGS__)
#define glFramebufferRenderbuffer(...) ZANDEL_CHECKED_GL(glFramebufferRenderbuffer, __VA_ARGS__)
#define glFramebufferTexture2D(...) ZANDEL_CHECKED_GL(glFramebufferTexture2D, __VA_ARGS__)
#define glFrontFace(...) ZANDEL_CHECKED_GL(glFrontFace, __VA_ARGS__)
#define glGenBuffers(...) ZANDEL_CHECKED_GL(glGenBuffers, __VA_ARGS__)
#define glGenFramebuffers(...) ZANDEL_CHECKED_GL(glGenFramebuffers, __VA_ARGS__)
#define glGenRenderbuffers(...) ZANDEL_CHECKED_GL(glGenRenderbuffers, __VA_ARGS__)
#define glGenTextures(...) ZANDEL_CHECKED_GL(glGenTextures, __VA_ARGS__)
#define glGenerateMipmap(...) ZANDEL_CHECKED_GL(glGenerateMipmap, __VA_ARGS__)
// Results that come back through pointers work as in a plain call: the lambda captures by
// reference and runs before CheckGl returns, while the caller's locals are still alive.
#define glGetActiveUniform(...) ZANDEL_CHECKED_GL(glGetActiveUniform, __VA_ARGS__)
#define glGetAttribLocation(...) ZANDEL_CHECKED_GL(glGetAttribLocation, __VA_ARGS__)
#define glGetBooleanv(...) ZANDEL_CHECKED_GL(glGetBooleanv, __VA_ARGS__)
#define glGetFloatv(...) ZANDEL_CHECKED_GL(glGetFloatv, __VA_ARGS__)
#define glGetIntegerv(...) ZANDEL_CHECKED_GL(glGetIntegerv, __VA_ARGS__)
#define glGetProgramiv(...) ZANDEL_CHECKED_GL(glGetProgramiv, __VA_ARGS__)
#define glGetShaderPrecisionFormat(...) ZANDEL_CHECKED_GL(glGetShaderPrecisionFormat, __VA_ARGS__)
#define glGetShaderiv(...) ZANDEL_CHECKED_GL(glGetShaderiv, __VA_ARGS__)
#define glGetString(...) ZANDEL_CHECKED_GL(glGetString, __VA_ARGS__)
#define glGetVertexAttribPointerv(...) ZANDEL_CHECKED_GL(glGetVertexAttribPointerv, __VA_ARGS__)
#define glGetVertexAttribiv(...) ZANDEL_CHECKED_GL(glGetVertexAttribiv, __VA_ARGS__)
// A uniform that is not active in a linked program gives -1 without an error, and setting location
// -1 is silently ignored. A misspelt name is therefore not traced.
#define glGetUniformLocation(...) ZANDEL_CHECKED_GL(glGetUniformLocation, __VA_ARGS__)
#define glHint(...) ZANDEL_CHECKED_GL(glHint, __VA_ARGS__)
#define glIsEnabled(...) ZANDEL_CHECKED_GL(glIsEnabled, __VA_ARGS__)
#define glLineWidth(...) ZANDEL_CHECKED_GL(glLineWidth, __VA_ARGS__)
// As with compiling, a failed link raises no error here and shows in GL_LINK_STATUS.
#define glLinkProgram(...) ZANDEL_CHECKED_GL(glLinkProgram, __VA_ARGS__)
#define glPixelStorei(...) ZANDEL_CHECKED_GL(glPixelStorei, __VA_ARGS__)
#define glPolygonOffset(...) ZANDEL_CHECKED_GL(glPolygonOffset, __VA_ARGS__)
#define glReadPixels(...) ZANDEL_CHECKED_GL(glReadPixels, __VA_ARGS__)
#define glRenderbufferStorage(...) ZANDEL_CHECKED_GL(glRenderbufferStorage, __VA_ARGS__)
#define glSampleCoverage(...) ZANDEL_CHECKED_GL(glSampleCoverage, __VA_ARGS__)
#define glScissor(...) ZANDEL_CHECKED_GL(glScissor, __VA_ARGS__)
#define glShaderSource(...) ZANDEL_CHECKED_GL(glShaderSource, __VA_ARGS__)
#define glStencilFunc(...) ZANDEL_CHECKED_GL(glStencilFunc, __VA_ARGS__)
#define glStencilFuncSeparate(...) ZANDEL_CHECKED_GL(glStencilFuncSeparate, __VA_ARGS__)
#define glStencilMask(...) ZANDEL_CHECKED_GL(glStencilMask, __VA_ARGS__)
#define glStencilOp(...) ZANDEL_CHECKED_GL(glStencilOp, __VA_ARGS__)
#define glStencilOpSeparate(...) ZANDEL_CHECKED_GL(glStencilOpSeparate, __VA_ARGS__)
#define glTexImage2D(...) ZANDEL_CHECKED_GL(glTexImage2D, __VA_ARGS__)
#define glTexParameteri(...) ZANDEL_CHECKED_GL(glTexParameteri, __VA_ARGS__)
#define glTexSubImage2D(...) ZANDEL_CHECKED_GL(glTexSubImage2D, __VA_ARGS__)
#define glUniform1f(...) ZANDEL_CHECKED_GL(glUniform1f, __VA_ARGS__)
#define glUniform1fv(...) ZANDEL_CHECKED_GL(glUniform1fv, __VA_ARGS__)
// Arguments are evaluated inside the lambda. In glUniform1i(glGetUniformLocation(program, name),
// 0) the inner call is checked first and reports under its own name, before the outer one runs.
#define glUniform1i(...) ZANDEL_CHECKED_GL(glUniform1i, __VA_ARGS__)
#define glUniform1iv(...) ZANDEL_CHECKED_GL(glUniform1iv, __VA_ARGS__)
#define glUniform2f(...) ZANDEL_CHECKED_GL(glUniform2f, __VA_ARGS__)
#define glUniform2fv(...) ZANDEL_CHECKED_GL(glUniform2fv, __VA_ARGS__)
#define glUniform3f(...) ZANDEL_CHECKED_GL(glUniform3f, __VA_ARGS__)
#define glUniform3fv(...) ZANDEL_CHECKED_GL(glUniform3fv, __VA_ARGS__)
#define glUniform4f(...) ZANDEL_CHECKED_GL(glUniform4f, __VA_ARGS__)
#define glUniform4fv(...) ZANDEL_CHECKED_GL(glUniform4fv, __VA_ARGS__)
#define glUniformMatrix2fv(...) ZANDEL_CHECKED_GL(glUniformMatrix2fv, __VA_ARGS__)
#define glUniformMatrix3fv(...) ZANDEL_CHECKED_GL(glUniformMatrix3fv, __VA_ARGS__)
// In OpenGL ES 2.0 the transpose argument must be GL_FALSE; GL_TRUE is traced as an invalid value.
#define glUniformMatrix4fv(...) ZANDEL_CHECKED_GL(glUniformMatrix4fv, __VA_ARGS__)
#define glUseProgram(...) ZANDEL_CHECKED_GL(glUseProgram, __VA_ARGS__)
#define glValidateProgram(...) ZANDEL_CHECKED_GL(glValidateProgram, __VA_ARGS__)
#define glVertexAttrib4f(...) ZANDEL_CHECKED_GL(glVertexAttrib4f, __VA_ARGS__)
#define glVertexAttrib4fv(...) ZANDEL_CHECKED_GL(glVertexAttrib4fv, __VA_ARGS__)
// The last argument is a byte offset when a buffer is bound to GL_ARRAY_BUFFER.
#define glVertexAttribPointer(...) ZANDEL_CHECKED_GL(glVertexAttribPointer, __VA_ARGS__)
#define glViewport(...) ZANDEL_CHECKED_GL(glViewport, __VA_ARGS__)

#endif
