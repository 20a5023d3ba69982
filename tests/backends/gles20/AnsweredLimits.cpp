/*
 * Puts an exported glGetIntegerv before the driver's, so that a test can dictate limits. The
 * constructor fills a map shared by the whole program, the function answers from it or passes the
 * call on, and the destructor empties it.
 */
#include "AnsweredLimits.h"

#include <dlfcn.h>

#include <map>

namespace lumora::test {
namespace {

std::map<GLenum, GLint> s_answers;

using GetIntegers = void(GL_APIENTRY*)(GLenum, GLint*);

/// A GL preloaded under this program, or else the driver's library that the back-end loaded.
GetIntegers FindNext()
{
    if (void* next = dlsym(RTLD_NEXT, "glGetIntegerv"))
        return reinterpret_cast<GetIntegers>(next);
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so this lookup never
    // loads a driver itself.
    void* library = dlopen("libGLESv2.so.2", RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<GetIntegers>(library ? dlsym(library, "glGetIntegerv") : nullptr);
}

} // namespace

AnsweredLimits::AnsweredLimits(std::span<const std::pair<GLenum, GLint>> answers)
{
    s_answers.insert(answers.begin(), answers.end());
}

AnsweredLimits::~AnsweredLimits()
{
    s_answers.clear();
}

} // namespace lumora::test

extern "C" __attribute__((visibility("default"))) void GL_APIENTRY glGetIntegerv(GLenum name, GLint* data)
{
    static const lumora::test::GetIntegers next = lumora::test::FindNext();
    if (const auto answer = lumora::test::s_answers.find(name); answer != lumora::test::s_answers.end())
        *data = answer->second;
    else
        next(name, data);
}
