#include "plugin/engine/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>

namespace
{
// Static thread-local storage in the executable: reading it never allocates.
thread_local bool counting = false;
thread_local long allocationCount = 0;
thread_local long releaseCount = 0;

void countAllocation()
{
    if (counting)
        ++allocationCount;
}

void countRelease()
{
    if (counting)
        ++releaseCount;
}
} // namespace

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)

// A sanitizer brings its own allocator, behind malloc and operator new alike, and would lose track
// of memory that bypassed it. It reports every allocation and release to hooks instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t),
                                                          void (*) (const volatile void*));

namespace
{
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (
    [] (const volatile void*, size_t) { countAllocation(); },
    [] (const volatile void* p) { if (p != nullptr) countRelease(); });
} // namespace

#else

// The program's own malloc family: every call (including those behind operator new and JUCE's
// HeapBlock) passes here on its way to the C library's allocator.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace
{
void* counted (void* p)
{
    countAllocation();
    return p;
}
} // namespace

extern "C"
{
void* malloc (size_t size) noexcept { return counted (__libc_malloc (size)); }
void* calloc (size_t count, size_t size) noexcept { return counted (__libc_calloc (count, size)); }
void* realloc (void* p, size_t size) noexcept { return counted (__libc_realloc (p, size)); }
void* memalign (size_t alignment, size_t size) noexcept { return counted (__libc_memalign (alignment, size)); }
void* aligned_alloc (size_t alignment, size_t size) noexcept { return counted (__libc_memalign (alignment, size)); }

int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    void* p = counted (__libc_memalign (alignment, size));

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}

void free (void* p) noexcept
{
    if (p != nullptr)
        countRelease();

    __libc_free (p);
}
}

#endif

AllocationCounter::AllocationCounter()
    : allocationsAtStart (allocationCount), releasesAtStart (releaseCount), wasCounting (counting)
{
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = wasCounting;
}

long AllocationCounter::allocations() const { return allocationCount - allocationsAtStart; }
long AllocationCounter::releases() const { return releaseCount - releasesAtStart; }
