/*
 * Replaces malloc and its relatives and the global operator new and delete with versions that pass
 * each call to glibc's internal allocator and, while the calling thread is armed, add one to that
 * thread's count. ScopedAllocationCount arms the thread when it is built, remembers the count at
 * that moment, and disarms the thread when it is destroyed. Frees are passed through without being
 * counted.
 */
#include "tests/allocation/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// These are glibc's own entry points, so the replacements below can reach the real allocator
// without calling themselves.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
// Thread-local, so allocations made by other threads never reach a scope's count.
thread_local bool armed = false;
thread_local long allocations = 0;

void note() noexcept
{
    if (armed)
        ++allocations;
}
} // namespace

// glibc's allocator under the counting hooks.
extern "C"
{
    void* malloc (std::size_t size)
    {
        note();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        note();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        note();
        return __libc_realloc (pointer, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        note();
        *result = __libc_memalign (alignment, size);
        // posix_memalign reports failure through its return value and not through errno.
        return *result != nullptr ? 0 : 12; // ENOMEM
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }

    void free (void* pointer)
    {
        __libc_free (pointer);
    }
}

void* operator new (std::size_t size)
{
    note();

    // A zero-byte request is raised to one byte, so operator new still returns a non-null pointer.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    // Forwarding to the scalar form counts each array allocation once.
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}

void operator delete (void* pointer) noexcept
{
    __libc_free (pointer);
}

void operator delete[] (void* pointer) noexcept
{
    __libc_free (pointer);
}

void operator delete (void* pointer, std::size_t) noexcept
{
    __libc_free (pointer);
}

void operator delete[] (void* pointer, std::size_t) noexcept
{
    __libc_free (pointer);
}

namespace AllocationCounter
{
ScopedAllocationCount::ScopedAllocationCount()
    : start (allocations)
{
    armed = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    armed = false;
}

// The count covers only the allocations made since this scope was built.
long ScopedAllocationCount::count() const
{
    return allocations - start;
}
} // namespace AllocationCounter
