/*
 * Replaces the malloc family and the global operator new and delete with versions that bump
 * per-thread counters, then hand the work to glibc. Counting happens only while the calling thread
 * is armed, which a Scope does from its construction to its destruction. The counters are never
 * reset: a Scope keeps their values from its start and reports the difference, so counts() belongs
 * on the thread that built the Scope.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
    thread_local bool armed = false;
    thread_local int64_t allocations = 0;
    thread_local int64_t deallocations = 0;

    void noteAllocation() noexcept
    {
        if (armed)
            ++allocations;
    }

    void noteDeallocation (void* p) noexcept
    {
        // Freeing null releases nothing, so it is not counted.
        if (armed && p != nullptr)
            ++deallocations;
    }

}

// glibc's internal entry points: no dlsym (which itself may allocate) needed.
extern "C" void* __libc_malloc (size_t);
extern "C" void __libc_free (void*);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);

extern "C"
{
    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void free (void* p)
    {
        noteDeallocation (p);
        __libc_free (p);
    }

    void* calloc (size_t n, size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    // Counts as one allocation and no free, even when glibc moves the block.
    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }
}

void* operator new (size_t size)
{
    noteAllocation();
    // Calls glibc directly, since going through malloc above would count one request twice. Size 0
    // becomes 1 because operator new must not return null.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    return operator new (size);
}

void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    return operator new (size, std::nothrow);
}

void operator delete (void* p) noexcept
{
    noteDeallocation (p);
    __libc_free (p);
}

void operator delete[] (void* p) noexcept { operator delete (p); }
void operator delete (void* p, size_t) noexcept { operator delete (p); }
void operator delete[] (void* p, size_t) noexcept { operator delete (p); }

namespace AllocationCounter
{
    Scope::Scope()
    {
        start = { allocations, deallocations };
        armed = true;
    }

    Scope::~Scope() { armed = false; }

    Counts Scope::counts() const
    {
        return { allocations - start.allocations, deallocations - start.deallocations };
    }
}
