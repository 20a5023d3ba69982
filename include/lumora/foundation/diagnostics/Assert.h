#pragma once

#include <lumora/foundation/core/Export.h>

/// `ZANDEL_ASSERT(condition, "what the caller broke")` checks an invariant of the engine's own, or one that its headers
/// ask their callers to keep: a pairing of calls, a walk that stays inside its bounds, a thread that a call belongs to.
/// Content never reaches one: what a file may get wrong is traced and answered with a false, in every build.
///
/// Assertions are on where `NDEBUG` is not defined (the debug, asan and tsan builds), or where `ZANDEL_ASSERTIONS` is
/// defined as 1. A failed one writes its place, its condition and the message to standard error and to the trace, and
/// ends the process. Off, the condition is not evaluated, so it may be as slow as it needs to be, and must have no
/// effect of its own.
#ifndef ZANDEL_ASSERTIONS
#ifdef NDEBUG
#define ZANDEL_ASSERTIONS 0
#else
#define ZANDEL_ASSERTIONS 1
#endif
#endif

#if ZANDEL_ASSERTIONS
#define ZANDEL_ASSERT(condition, message)                                                                              \
    ((condition) ? static_cast<void>(0) : ::lumora::AssertionFailed(__FILE__, __LINE__, #condition, message))
#else
#define ZANDEL_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif

namespace lumora {

/// What a failed `ZANDEL_ASSERT` calls. It is there in every build, for hosts that compile with assertions on.
[[noreturn]] ZANDEL_API void AssertionFailed(const char* file, int line, const char* condition, const char* message);

} // namespace lumora
