/*
 * Puts its own malloc family in front of glibc's, so that allocations are counted on the thread
 * that makes them and can be refused on demand. Each replacement asks `Admit`, which updates the
 * thread's counters and reads the refusal flag, and then forwards to glibc. Under a sanitizer a
 * hook does the counting and nothing is refused. The counter and failure objects are thin handles
 * on these thread-local values.
 */
#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdint>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZER_OWNS_HEAP
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZER_OWNS_HEAP
#endif
#endif

namespace {

// With this TLS model and constant initialisation, access needs neither a lazily allocated block
// nor an initialiser. Otherwise reading the counter inside malloc could call malloc again.
[[gnu::tls_model("initial-exec")]] constinit thread_local size_t t_allocations = 0;
[[gnu::tls_model("initial-exec")]] constinit thread_local bool t_refusing = false;
/// The largest allocation since the last counter was made.
[[gnu::tls_model("initial-exec")]] constinit thread_local size_t t_largest = 0;

} // namespace

#pragma GCC visibility push(default)
extern "C" {
#ifdef SANITIZER_OWNS_HEAP

size_t __sanitizer_get_current_allocated_bytes();

// The run-time calls this while it is still setting a thread up.
__attribute__((no_sanitize("address", "thread", "undefined"))) void __sanitizer_malloc_hook(const volatile void*,
                                                                                            size_t size)
{
    ++t_allocations;
    t_largest = size > t_largest ? size : t_largest;
}

#else

// glibc's own entry points; calling the public names from the replacements would recurse.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

/// Counts an allocation; false when it is to fail as if the memory had run out.
static bool Admit(size_t size)
{
    // A refused request is counted as well, and its size can become the largest.
    ++t_allocations;
    t_largest = size > t_largest ? size : t_largest;
    if (t_refusing)
        errno = ENOMEM;
    return !t_refusing;
}

void* malloc(size_t size) noexcept
{
    return Admit(size) ? __libc_malloc(size) : nullptr;
}

void* calloc(size_t count, size_t size) noexcept
{
    size_t bytes = 0;
    // A product that overflows is recorded as SIZE_MAX rather than its wrapped value; glibc then
    // gets the original factors and rejects them itself.
    return Admit(__builtin_mul_overflow(count, size, &bytes) ? SIZE_MAX : bytes) ? __libc_calloc(count, size) : nullptr;
}

void* realloc(void* memory, size_t size) noexcept
{
    // On refusal glibc is not called, so the caller's old block stays valid, as realloc promises.
    return Admit(size) ? __libc_realloc(memory, size) : nullptr;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return Admit(size) ? __libc_memalign(alignment, size) : nullptr;
}

#endif
}
#pragma GCC visibility pop

namespace lumora::test {

AllocationCounter::AllocationCounter() : m_start(t_allocations)
{
    // The largest size is shared by the thread: a new counter resets it for older ones too, while
    // their counts go on undisturbed.
    t_largest = 0;
}

size_t AllocationCounter::GetCount() const
{
    return t_allocations - m_start;
}

size_t AllocationCounter::GetLargest() const
{
    return t_largest;
}

size_t GetHeapBytesInUse()
{
#ifdef SANITIZER_OWNS_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    // Blocks that glibc maps separately, as it does by default with a megabyte, appear only in
    // `hblkhd`.
    return heap.uordblks + heap.hblkhd;
#endif
}

AllocationFailure::AllocationFailure()
{
    t_refusing = IsPossible();
}

AllocationFailure::~AllocationFailure()
{
    // Clears the flag instead of restoring it, so the inner of two nested objects ends the refusal
    // for both.
    t_refusing = false;
}

bool AllocationFailure::IsPossible()
{
#ifdef SANITIZER_OWNS_HEAP
    return false;
#else
    return true;
#endif
}

size_t GetHeapSlack()
{
#ifdef SANITIZER_OWNS_HEAP
    return 0;
#else
    return 256 * 1024;
#endif
}

} // namespace lumora::test
