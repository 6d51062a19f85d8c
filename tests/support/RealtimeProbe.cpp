/*
 * Counts heap calls and lock calls made by one thread by defining malloc, free, the operator new
 * and delete family and the pthread and semaphore entry points in the test binary itself. Each
 * replacement first adds to a per-thread tally, if that thread is armed, and then passes the call
 * on: heap calls go to glibc's __libc_ functions, lock calls to the next definition found by
 * dlsym. A Scope arms the thread and remembers the tally it started from, so its result is a
 * difference. Under a sanitizer the whole middle part drops out and the counts stay at zero.
 */
#include "RealtimeProbe.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEXO_PROBE_INTERPOSES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Both tests are needed: GCC defines the __SANITIZE_ macros, while Clang answers through
// __has_feature. A build with neither sanitizer leaves the macro undefined here and gets 1 below.
#define VEXO_PROBE_INTERPOSES 0
#endif
#endif
#ifndef VEXO_PROBE_INTERPOSES
#define VEXO_PROBE_INTERPOSES 1
#endif

namespace
{
    thread_local bool armed = false;
    // Runs on for the life of the thread and is never reset; scopes subtract their own starting
    // point.
    thread_local RealtimeProbe::Counts current;
}

#if VEXO_PROBE_INTERPOSES

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <semaphore.h>

namespace
{
    void noteAllocation() noexcept
    {
        if (armed)
            ++current.allocations;
    }

    void noteDeallocation (void* p) noexcept
    {
        // Freeing null does nothing, so it is not counted.
        if (armed && p != nullptr)
            ++current.deallocations;
    }

    void noteLock() noexcept
    {
        if (armed)
            ++current.locks;
    }

    /** The next definition of a symbol, looked up once before any scope is armed. */
    template <typename Fn>
    Fn next (const char* name) noexcept
    {
        return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
    }

    using MutexFn = int (*) (pthread_mutex_t*);
    using RwFn = int (*) (pthread_rwlock_t*);
    using SpinFn = int (*) (pthread_spinlock_t*);
    using SemFn = int (*) (sem_t*);

    struct NextLocks
    {
        MutexFn mutexLock = next<MutexFn> ("pthread_mutex_lock");
        MutexFn mutexTryLock = next<MutexFn> ("pthread_mutex_trylock");
        RwFn readLock = next<RwFn> ("pthread_rwlock_rdlock");
        RwFn writeLock = next<RwFn> ("pthread_rwlock_wrlock");
        SpinFn spinLock = next<SpinFn> ("pthread_spin_lock");
        SemFn semWait = next<SemFn> ("sem_wait");
    };

    const NextLocks& nextLocks()
    {
        // Built on first use, so a lock taken by an earlier static initialiser still finds its
        // target.
        static const NextLocks locks;
        return locks;
    }

    // Resolve before main(), so no lookup ever happens inside an armed scope.
    [[maybe_unused]] const NextLocks& resolvedAtStart = nextLocks();
}

// glibc's internal allocator entry points: no dlsym (which may itself allocate) needed.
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

    void* realloc (void* p, size_t size)
    {
        // Counts as one allocation and no deallocation, even when the block is resized in place.
        noteAllocation();
        return __libc_realloc (p, size);
    }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        noteLock();
        return nextLocks().mutexLock (m);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        // Counted whether or not the lock is obtained.
        noteLock();
        return nextLocks().mutexTryLock (m);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        noteLock();
        return nextLocks().readLock (l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        noteLock();
        return nextLocks().writeLock (l);
    }

    int pthread_spin_lock (pthread_spinlock_t* l)
    {
        noteLock();
        return nextLocks().spinLock (l);
    }

    int sem_wait (sem_t* s)
    {
        noteLock();
        return nextLocks().semWait (s);
    }
}

void* operator new (size_t size)
{
    noteAllocation();
    // A request for 0 bytes becomes 1, since operator new must return a non-null pointer. Calling
    // __libc_malloc rather than malloc keeps this at one count per new.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size) { return operator new (size); }

void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return operator new (size, std::nothrow); }

void operator delete (void* p) noexcept
{
    noteDeallocation (p);
    __libc_free (p);
}

// The array and sized forms all end in the plain delete, so each counts once.
void operator delete[] (void* p) noexcept { operator delete (p); }
void operator delete (void* p, size_t) noexcept { operator delete (p); }
void operator delete[] (void* p, size_t) noexcept { operator delete (p); }

#endif

namespace RealtimeProbe
{
    bool isAvailable() noexcept { return VEXO_PROBE_INTERPOSES != 0; }

    Scope::Scope()
    {
        // The snapshot comes before arming, so the difference starts at zero.
        start = current;
        armed = true;
    }

    Scope::~Scope() { armed = false; }

    Counts Scope::counts() const
    {
        // May be read while the scope is still open: with 5 allocations at the start and 8 now, it
        // gives 3.
        return { current.allocations - start.allocations, current.deallocations - start.deallocations,
                 current.locks - start.locks };
    }
}
