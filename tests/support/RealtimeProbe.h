#pragma once

#include <cstdint>

/** Counts what the calling thread does that an audio thread must never do: heap allocations
    and frees, and mutex, read-write-lock, spin-lock or semaphore waits. malloc/free,
    operator new/delete and the pthread lock calls are interposed for the whole test binary;
    only the thread that armed a scope is counted.

    Under AddressSanitizer or ThreadSanitizer the runtime owns these symbols, so nothing is
    interposed there and isAvailable() is false. */
namespace RealtimeProbe
{
    struct Counts
    {
        int64_t allocations = 0;
        int64_t deallocations = 0;
        int64_t locks = 0;
    };

    bool isAvailable() noexcept;

    class Scope
    {
    public:
        Scope();
        ~Scope();
        Counts counts() const;

    private:
        Counts start;
    };
}
